#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/editorbase/TickAxis.h"
#include "app/marks/MarkKindDescriptor.h"

namespace cantelo {

class Clipboard;
class ControlPanelStatus;
class EventTrack;
class IMusicalMark;
class MainPanelStatus;
class Score;

// One lane of the mark strip: the marks of one kind as labelled boxes on the song's
// time axis. The user selects, drags (Alt copies), erases, cuts, copies, pastes and
// adds marks and opens a mark's popup; every change goes to the song track as one
// undoable edit, and the lane reloads when the score reports it.
class SubMusicalSymbolPanel : public juce::Component, public juce::ChangeBroadcaster, public juce::ChangeListener {
public:
    struct MarkEntry {
        juce::ValueTree mark;
        bool selected = false;
        juce::Rectangle<double> box;
        juce::String label;
        // The label laid out in a box at x 0, for the box height it was laid out for.
        juce::GlyphArrangement glyphs;
        int glyphsHeight = -1;
    };

    static constexpr int kBoxWidth = 40;

    SubMusicalSymbolPanel(const juce::String& name, IMusicalMark& marks, bool editable, const Score& score,
                          const EventTrack& track, const juce::Identifier& type, const MainPanelStatus& mainStatus,
                          const ControlPanelStatus& controlStatus, juce::ApplicationCommandManager& commands,
                          const MarkKindDescriptor& kind);

    void ReloadMarks();
    void UpdateMarkPosition();
    void SetEditable(bool isEditable);
    bool IsEditable() const { return editable; }

    bool HasSelection() const;
    void ClearSelection();
    void SelectAll();
    void SelectRange(int firstTick, int endTick);
    std::pair<std::vector<int>, std::vector<juce::ValueTree>> GetSelectedMarks() const;
    void RememberSelectedClocks();

    void CopySelected(Clipboard& clipboard);
    void CutSelected(Clipboard& clipboard);
    void DeleteSelected();
    void PasteData(Clipboard& clipboard, double seconds);

    int FindMarkAt(double x) const;
    // For the kinds placed per measure, the first mark whose measure holds the clock; -1 otherwise.
    int FindMarkInMeasure(int clock) const;
    int SnapClock(int clock, bool byMeasure) const;
    void SetPosition(double seconds) { playPosition = seconds; }

    const std::vector<MarkEntry>& GetEntries() const { return entries; }
    const MarkKindDescriptor& GetKind() const { return kind; }
    const juce::Identifier& GetType() const { return type; }
    bool IsDragging() const { return dragging; }
    // The marks an eraser press picked; hidden until the release deletes them.
    const std::vector<int>& GetPendingErasure() const { return pendingErasure; }
    // Whether the key lane's edits rename solfège lyrics; false for the other lanes.
    bool AdjustsLyrics() const;

    // Hands the marks a popup returned to the owner (the tempo lane's recommended-tempo check).
    std::function<void(const std::vector<juce::ValueTree>&)> onMarksEdited;
    // Asks the owner to scroll the view by the ticks, so that a mark left of it shows.
    std::function<void(int ticks)> onScrollRequest;

    void paint(juce::Graphics& g) override;
    void resized() override { UpdateMarkPosition(); }
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    TickAxis Axis() const;
    bool IsEraserMode() const;
    std::vector<int> SelectedIndices() const;
    std::vector<juce::ValueTree> MarksAt(const std::vector<int>& indices) const;
    // Where the selected marks go when the anchor is dragged to the tick; nothing when
    // two of them would meet.
    std::optional<std::vector<int>> DragTargets(double tick) const;
    void EndDrag(juce::Point<int> position, bool copy);
    void SelectOnPress(int index, const juce::ModifierKeys& mods);
    void OpenPopup(int index);
    void ShowEditMenu(const juce::MouseEvent& e, int markIndex);
    void LayOutLabel(MarkEntry& entry) const;
    void PaintMarkBox(juce::Graphics& g, const MarkEntry& entry, juce::Rectangle<double> box) const;
    void PaintCurrentMarkLabel(juce::Graphics& g) const;
    juce::String LabelInForceAt(int clock) const;
    bool IsPendingErasure(int index) const;

    IMusicalMark& marks;
    bool editable;
    const Score& score;
    const EventTrack& track;
    juce::Identifier type;
    const MainPanelStatus& mainStatus;
    const ControlPanelStatus& controlStatus;
    juce::ApplicationCommandManager& commands;
    MarkKindDescriptor kind;

    double playPosition = 0.0;
    std::vector<MarkEntry> entries;
    std::vector<int> pendingErasure;
    std::vector<int> reselectionClocks;
    int pendingPopupClock = -1;
    bool dragging = false;
    int anchor = -1;
    bool ctrlAtDown = false;
    juce::Point<int> dragPosition;
};

}  // namespace cantelo
