/*
 * Holds the selection as a list of entry indices in the order they were selected, mirrors it into
 * the entries' selected flags, and derives the notes' extent and the pending drag from it.
 * Selecting, deselecting and a clear that removed something end in NotifyListeners. Drags only
 * store a kind and a delta; no note tree is changed here. Moves and start-edge drags are limited
 * by GetStartClock, so the selection has to be in place before the drag is updated.
 */
#include "app/editorstate/SelectedNoteInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/common/CommonUtilities.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {

constexpr int kMidiNoteOffset = 12;
constexpr int kHighestMidiNote = 127;

int MidiNoteOf(const juce::ValueTree& note) {
    return std::min(CommonUtilities::GetNoteNumber(note) + kMidiNoteOffset, kHighestMidiNote);
}

int ClockOf(const juce::ValueTree& note) {
    return ToIntSafely(note[ScoreIds::Clock]);
}

int DurationOf(const juce::ValueTree& note) {
    return ToIntSafely(note[ScoreIds::Duration]);
}

// An edge drag that would shrink the note to nothing does not move the edge.
int KeepLength(int delta, int duration) {
    // Negating in 64 bits keeps the lowest int from overflowing. With a duration of 480, a delta
    // of -480 becomes 0, while -479 passes and leaves one tick.
    return delta < 0 && duration <= -static_cast<int64_t>(delta) ? 0 : delta;
}

}  // namespace

SelectedNoteInfo::SelectedNoteInfo(std::vector<NoteEntry>* entries) : noteEntries(entries) {}

bool SelectedNoteInfo::IsEntryIndex(int index) const {
    return noteEntries != nullptr && index >= 0 && static_cast<size_t>(index) < noteEntries->size();
}

template <typename Visit>
void SelectedNoteInfo::ForEachSelectedNote(Visit visit) const {
    // Goes by the index list and not by the selected flag, so a note whose flag was cleared
    // elsewhere still counts here.
    for (const int index : selectedIndices) {
        if (!IsEntryIndex(index)) continue;
        const juce::ValueTree& note = (*noteEntries)[static_cast<size_t>(index)].note;
        if (note.isValid()) visit(note);
    }
}

void SelectedNoteInfo::SelectNotes(int index, bool resetAnchor) {
    // Keeps each index in the list once, which is why DeselectNote can stop at the first match. An
    // ignored call leaves the anchor alone too.
    if (!IsEntryIndex(index) || IsSelected(index)) return;
    selectedIndices.push_back(index);
    (*noteEntries)[static_cast<size_t>(index)].selected = true;
    if (resetAnchor) anchorIndex = -1;
    NotifyListeners();
}

void SelectedNoteInfo::DeselectNote(int index, bool resetAnchor) {
    const auto found = std::find(selectedIndices.begin(), selectedIndices.end(), index);
    if (found == selectedIndices.end()) return;
    selectedIndices.erase(found);
    // An index that no longer fits the entries still leaves the list; only the flag write is
    // skipped.
    if (IsEntryIndex(index)) (*noteEntries)[static_cast<size_t>(index)].selected = false;
    if (resetAnchor) anchorIndex = -1;
    NotifyListeners();
}

void SelectedNoteInfo::ClearSelection() {
    const bool hadSelection = !selectedIndices.empty();
    for (const int index : selectedIndices) {
        if (IsEntryIndex(index)) (*noteEntries)[static_cast<size_t>(index)].selected = false;
    }
    selectedIndices.clear();
    // NoDrag is the one kind from which UpdateDrag takes a new one.
    dragKind = DragKind::NoDrag;
    dragDelta = {};
    anchorIndex = -1;
    if (hadSelection) NotifyListeners();
}

bool SelectedNoteInfo::IsSelected(int index) const {
    return std::find(selectedIndices.begin(), selectedIndices.end(), index) != selectedIndices.end();
}

void SelectedNoteInfo::NotifyListeners() {
    std::vector<juce::ValueTree> notes;
    for (const int index : selectedIndices) {
        if (!IsEntryIndex(index)) continue;
        const NoteEntry& entry = (*noteEntries)[static_cast<size_t>(index)];
        // Unflagged entries are left out of the notes but stay in the indices, so the two lists
        // can differ in length.
        if (entry.selected) notes.push_back(entry.note);
    }
    const std::vector<int> indices = selectedIndices;
    listeners.call([&](Listener& listener) { listener.SelectedNoteChanged(notes, indices); });
}

int SelectedNoteInfo::GetStartClock() const {
    int start = std::numeric_limits<int>::max();
    ForEachSelectedNote([&](const juce::ValueTree& note) { start = std::min(start, ClockOf(note)); });
    return start;
}

int SelectedNoteInfo::GetEndClock() const {
    int end = std::numeric_limits<int>::lowest();
    ForEachSelectedNote([&](const juce::ValueTree& note) {
        // Summed in 64 bits and clamped below, so a note near the int maximum ends there instead
        // of wrapping.
        const int64_t noteEnd = static_cast<int64_t>(ClockOf(note)) + DurationOf(note);
        end = static_cast<int>(std::clamp<int64_t>(std::max<int64_t>(end, noteEnd), std::numeric_limits<int>::lowest(),
                                                   std::numeric_limits<int>::max()));
    });
    return end;
}

int SelectedNoteInfo::GetUpperPitchLimit() const {
    int upper = std::numeric_limits<int>::lowest();
    ForEachSelectedNote([&](const juce::ValueTree& note) { upper = std::max(upper, MidiNoteOf(note)); });
    return upper;
}

int SelectedNoteInfo::GetLowerPitchLimit() const {
    int lower = std::numeric_limits<int>::max();
    ForEachSelectedNote([&](const juce::ValueTree& note) { lower = std::min(lower, MidiNoteOf(note)); });
    return lower;
}

void SelectedNoteInfo::SetMoveDelta(int clockDelta, int pitchDelta) {
    dragKind = DragKind::Move;
    // The kind is already Move at this point, even when the delta is refused. The sum is 64-bit
    // because the start is the int maximum when nothing is selected.
    if (static_cast<int64_t>(GetStartClock()) + clockDelta < 0) return;
    dragDelta = {clockDelta, pitchDelta};
}

void SelectedNoteInfo::UpdateDrag(int index, juce::Point<int> mouse, juce::Point<int> start, DragKind kind) {
    if (!IsEntryIndex(index)) return;
    if (dragKind == DragKind::NoDrag) dragKind = kind;
    const juce::ValueTree& note = (*noteEntries)[static_cast<size_t>(index)].note;
    const int clock = ClockOf(note);
    const int duration = DurationOf(note);
    switch (dragKind) {
        case DragKind::Move: {
            dragDelta = mouse - start;
            const int earliest = GetStartClock();
            // With the earliest note at 480, a drag by -600 is cut to -480; the pitch part stays.
            if (static_cast<int64_t>(dragDelta.x) + earliest < 0) dragDelta.x = -earliest;
            break;
        }
        case DragKind::ResizeStart: {
            // A positive x lengthens the note to the left: clock 960 and mouse 900 give 60.
            const int x = KeepLength(clock - mouse.x, duration);
            const int earliest = GetStartClock();
            // Capped so that the earliest selected start can reach clock 0 but not pass it.
            dragDelta = {std::min(x, earliest), 0};
            break;
        }
        case DragKind::ResizeEnd: dragDelta = {KeepLength(mouse.x - (clock + duration), duration), 0}; break;
        default: break;
    }
}

}  // namespace cantelo
