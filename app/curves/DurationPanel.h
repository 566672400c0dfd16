#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/editorbase/BasePanel.h"
#include "app/look/RepeatedRowPaint.h"

namespace cantelo {

class IDurationParameter;

// Where the engine places each phoneme and each of its five states: five end times
// per phoneme, the fifth being the phoneme's end. The user drags a boundary (alone,
// or a phoneme's end together with the states on both sides), sweeps the eraser to
// put boundaries back at their analysed places, and copies timing between
// phonemes; every gesture is one undoable change of the song track.
class DurationPanel : public BasePanel {
public:
    class ChangeBuffer;
    enum class Action { Select, MoveBoundary, Erase, None };

    DurationPanel(IDurationParameter& durationParameter, const Score& score, bool editable, double playPosition,
                  ControlPanelStatus& controlStatus, MainPanelStatus& mainStatus);
    ~DurationPanel() override;

    // Forgets the values (the song changed); the next use fetches them again.
    void InvalidateValues();
    void EnsureValues();

    void CancelEdit() override;
    juce::String GetAccessibleValueText() const override;

    void Delete() override;
    void Cut(Clipboard& clipboard) override;
    void Copy(Clipboard& clipboard) override;
    void Paste(Clipboard& clipboard, double seconds) override;
    void SelectAll() override;

    juce::String FormatTiming(double analysed, double value) const;
    // The phoneme sung at the play position with its span; empty for silences.
    juce::String GetPhonemeTextAtPosition() const;
    Action GetAction() const;

    const juce::Label& GetValueLabel() const { return valueLabel; }
    bool IsHovering() const { return hover; }
    int GetHoverIndex() const { return hoverIndex; }
    bool IsPhonemeMode() const { return phonemeMode; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    void modifierKeysChanged(const juce::ModifierKeys& modifiers) override;

    static bool IsSilentLabel(const std::string& label);

private:
    bool IsCtrlForGesture() const;
    bool ValuesUsable() const { return !analysed.empty() && analysed.size() == current.size(); }
    bool InLabelStrip(float y) const { return y >= static_cast<float>(getHeight() - 40); }
    int TickOf(bool ofAnalysed, int index) const;
    int GetDisplayedTick(int index) const;
    bool InView(int tick) const;
    bool AnyMovedLineInView() const;
    // The same, worked out once for all the bands of a layer painted band after band.
    bool AnyMovedLineInViewThisPaint();
    // Whether the clip reaches the labels along the panel's bottom.
    bool ClipReachesLabels(const juce::Graphics& g) const;
    void PaintStateLines(juce::Graphics& g, float top, float lineHeight) const;
    void UpdateHover(const juce::MouseEvent& e);
    void StartBoundaryDrag(const juce::MouseEvent& e);
    void DragBoundary(const juce::MouseEvent& e);
    void SweepEraser(const juce::MouseEvent& e);
    void CommitErase(const juce::MouseEvent& e);
    void ReadLook();

    IDurationParameter& durationParameter;
    std::vector<double> analysed;
    std::vector<double> current;
    // The row of unmoved lines painted for the first band of a layer painted in bands.
    KeptRepeatedRow keptStateRow;
    // The banded paint the moved lines were looked for in, and whether one was in view.
    std::uint64_t movedLinesPass = 0;
    bool movedLineInView = false;
    mutable std::vector<int> analysedTicks;
    mutable std::vector<int> currentTicks;
    int hoverIndex = -1;
    bool hover = false;
    bool phonemeMode = false;
    bool grab = false;
    std::unique_ptr<ChangeBuffer> buffer;
    std::optional<double> previousSweepTick;
    std::set<int> marks;
    bool ctrlAtMouseDown = false;
    bool ctrlHeld = false;
    bool buttonHeldHere = false;
    juce::Label valueLabel;
    int displayMode = 1;
    bool showStateLines = false;
    juce::Colour phonemeColour, stateColour, movedPhonemeColour, movedStateColour, labelBackground, labelText;
};

}  // namespace cantelo
