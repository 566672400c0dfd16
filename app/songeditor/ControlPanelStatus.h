#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The song editor's tool state shared by its tool bars and editing panels: the
// quantize grid, the current edit tool and the lyric option. Message thread only.
class ControlPanelStatus {
public:
    struct QuantizeValue {
        int id;
        int division;
        int ticks;
        bool triplet;
    };
    static constexpr int kNumQuantizeValues = 10;
    static const std::array<QuantizeValue, kNumQuantizeValues>& QuantizeTable();

    enum EditTool { Selection = 0, BulkSelection = 1, Draw = 2, Line = 3, Eraser = 4, SplitAndJoin = 5 };

    class QuantizationListener {
    public:
        virtual ~QuantizationListener() = default;
        virtual void QuantizationChanged(ControlPanelStatus& status) = 0;
    };

    // Index 0-9 into the table; others are ignored. Listeners hear of a real change only.
    void SetQuantize(int index);
    void SelectNextQuantize();
    void SelectPreviousQuantize();
    const QuantizeValue& GetQuantize() const { return quantize; }
    int QuantizeTicks() const { return quantize.ticks; }

    void addListener(QuantizationListener* listener) { quantizationListeners.add(listener); }
    void removeListener(QuantizationListener* listener) { quantizationListeners.remove(listener); }

    QuantizeValue quantize = QuantizeTable()[7];
    int editMode = -1;
    int editTool = Draw;
    bool englishLyricAutoSplit = true;

private:
    juce::ListenerList<QuantizationListener> quantizationListeners;
};
