#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace cantelo {

// The song editor's tool state shared by its tool bars and editing panels: the
// quantize grid, the current edit mode and tool, which adjustment panels are shown
// behind the current one, and the recording and lyric options. Message thread only.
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
    // The panel kinds: Note edits the score, the others adjust what the voice sings.
    enum EditMode { Note = -1, Timing = 1, Age = 6, Volume = 7, Pitch = 8, Vibrato = 9, Husky = 12 };
    static bool IsEditMode(int mode);

    class QuantizationListener {
    public:
        virtual ~QuantizationListener() = default;
        virtual void QuantizationChanged(ControlPanelStatus& status) = 0;
    };
    // Hears of every change of the edit mode and of the shown panels.
    class DisplayPanelListener {
    public:
        virtual ~DisplayPanelListener() = default;
        virtual void DisplayPanelChanged(ControlPanelStatus& status) = 0;
    };

    // Index 0-9 into the table; others are ignored. Listeners hear of a real change only.
    void SetQuantize(int index);
    void SelectNextQuantize();
    void SelectPreviousQuantize();
    const QuantizeValue& GetQuantize() const { return quantize; }
    int QuantizeTicks() const { return quantize.ticks; }

    // A kind not shown yet is shown alone; one already shown keeps the others with it.
    // Vibrato always brings Pitch along.
    void SetEditMode(int mode);
    int GetEditMode() const { return editMode; }
    // The next (direction 1) or previous (-1) mode of the tab order Note, Timing, Volume,
    // Pitch, Vibrato, Age, Husky, round the ends; a mode not in that order stays.
    void StepEditMode(int direction);
    void ShowPanel(int mode, bool notify);
    // The current mode's panel cannot be hidden.
    void HidePanel(int mode);
    bool IsPanelShown(int mode) const;
    // The kind's own shown flag, kept while notes are edited (when IsPanelShown says no).
    bool IsShownFlagSet(int mode) const {
        const bool* flag = ShownFlag(mode);
        return flag != nullptr && *flag;
    }
    // Tells the display-panel listeners after flags were set without notification.
    void NotifyDisplayPanelListeners() { NotifyDisplayPanel(); }

    void addListener(QuantizationListener* listener) { quantizationListeners.add(listener); }
    void removeListener(QuantizationListener* listener) { quantizationListeners.remove(listener); }
    void addListener(DisplayPanelListener* listener) { displayPanelListeners.add(listener); }
    void removeListener(DisplayPanelListener* listener) { displayPanelListeners.remove(listener); }

    QuantizeValue quantize = QuantizeTable()[7];
    int editTool = Draw;
    bool recordNote = true;
    bool recordTempo = true;
    bool englishLyricAutoSplit = true;

private:
    static constexpr int kNumShownKinds = 6;
    // The shown flag of an adjustment kind, in the order Timing, Volume, Pitch,
    // Vibrato, Age, Husky; null for Note and unknown values.
    bool* ShownFlag(int mode);
    const bool* ShownFlag(int mode) const;
    void NotifyQuantization();
    void NotifyDisplayPanel();

    int editMode = Note;
    std::array<bool, kNumShownKinds> shown{};
    juce::ListenerList<QuantizationListener> quantizationListeners;
    juce::ListenerList<DisplayPanelListener> displayPanelListeners;
};

}  // namespace cantelo
