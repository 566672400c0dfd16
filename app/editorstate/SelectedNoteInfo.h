#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "app/editorstate/NoteEntry.h"

namespace cantelo {

// The selection of the piano roll: which of its note entries are selected (kept
// in step with each entry's selected flag), the pending drag of the selected
// notes, and the anchor of a selection extended note by note from the keyboard.
// Message thread only.
class SelectedNoteInfo {
public:
    enum class DragKind { Move, ResizeStart, ResizeEnd, NoDrag };

    class Listener {
    public:
        virtual ~Listener() = default;
        // The selected notes' trees and their entry indices, in selection order.
        virtual void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) = 0;
    };

    // The entries belong to the piano roll and must outlive this object.
    explicit SelectedNoteInfo(std::vector<NoteEntry>* noteEntries);

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // Adds one entry; an index already selected or outside the entries changes nothing.
    void SelectNotes(int index, bool resetAnchor);
    void DeselectNote(int index, bool resetAnchor);
    // Also ends any drag; tells the listeners only when something was selected.
    void ClearSelection();
    bool IsSelected(int index) const;
    bool IsEmpty() const { return selectedIndices.empty(); }
    const std::vector<int>& GetSelectedIndices() const { return selectedIndices; }

    void NotifyListeners();

    // The extent of the selected notes. With nothing selected each gives the int
    // limit that loses every comparison (the largest for a start or lower limit).
    int GetStartClock() const;
    int GetEndClock() const;
    // MIDI note numbers (the score's note number + 12, at most 127).
    int GetUpperPitchLimit() const;
    int GetLowerPitchLimit() const;

    // A keyboard move of the selection; refused (the delta kept) when it would move
    // the earliest note before clock 0.
    void SetMoveDelta(int clockDelta, int pitchDelta);
    // The delta of a mouse drag of the entry at index, from the press at start to
    // mouse, both (clock, pitch). The first call of a drag latches its kind.
    void UpdateDrag(int index, juce::Point<int> mouse, juce::Point<int> start, DragKind kind);

    DragKind dragKind = DragKind::Move;
    // x: ticks; y: semitones (moves only).
    juce::Point<int> dragDelta;
    // The entry that stays put while the selection is extended from the keyboard; -1 unset.
    int anchorIndex = -1;

private:
    bool IsEntryIndex(int index) const;
    // The entries counted by the extent queries.
    template <typename Visit>
    void ForEachSelectedNote(Visit visit) const;

    juce::ListenerList<Listener, juce::Array<Listener*, juce::DummyCriticalSection>> listeners;
    std::vector<NoteEntry>* noteEntries;
    std::vector<int> selectedIndices;
};

}  // namespace cantelo
