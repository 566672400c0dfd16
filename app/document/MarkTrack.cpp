/*
 * Edits a track of marks while keeping one event per Clock and an event at clock 0 in front. Add
 * does the sorted insertion and drops an event already at that Clock; Replace and ReplaceMany
 * remove the old events and then go through Add. Calls that take events away finish with
 * EnsureDefaultEvent, which fills the front again if it was vacated.
 */
#include "app/document/MarkTrack.h"

#include "app/common/ScoreIds.h"

namespace cantelo {

void MarkTrack::EnsureDefaultEvent(juce::UndoManager* undoManager) {
    const auto first = tree.getChild(0);
    // An empty track gives an invalid child, so validity is tested before Clock is read.
    if (first.isValid() && IsValidEvent(first) && static_cast<int>(first[ScoreIds::Clock]) == 0) return;
    tree.addChild(MakeDefaultEvent(), 0, undoManager);
}

void MarkTrack::StartWithDefaultEventOnly() {
    // No undo manager here, so the starting event is not an undoable step.
    tree.removeAllChildren(nullptr);
    EnsureDefaultEvent(nullptr);
}

void MarkTrack::Clear(juce::UndoManager* undoManager) {
    tree.removeAllChildren(undoManager);
    EnsureDefaultEvent(undoManager);
}

bool MarkTrack::Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) {
    modified = true;
    if (!IsValidEvent(event) || !HasChildAt(index)) return false;
    tree.removeChild(index, undoManager);
    if (!Add(event, undoManager)) return false;
    // Needed when the mark at clock 0 was moved, say to 480: the default then takes its place.
    EnsureDefaultEvent(undoManager);
    return true;
}

bool MarkTrack::ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                            juce::UndoManager* undoManager) {
    modified = true;
    if (indices.empty() || indices.size() != events.size()) return false;

    // Highest index first, so each removal leaves the indices still to be removed unchanged.
    const std::vector<size_t> order = OrderByDescendingIndex(indices);

    for (size_t j = 0; j < order.size(); ++j) {
        const size_t k = order[j];
        // Equal indices stand next to each other in this order, so comparing with the previous one
        // finds every repeat.
        const bool repeatsIndex = j > 0 && indices[order[j - 1]] == indices[k];
        if (!IsValidEvent(events[k]) || !HasChildAt(indices[k]) || repeatsIndex) return false;
    }
    for (size_t k : order) tree.removeChild(indices[k], undoManager);
    // If two new events share a Clock, the one added later, for the lower index, stays.
    for (size_t k : order) {
        if (!Add(events[k], undoManager)) return false;
    }
    EnsureDefaultEvent(undoManager);
    return true;
}

bool MarkTrack::Add(const juce::ValueTree& event, juce::UndoManager* undoManager) {
    modified = true;
    if (!IsValidEvent(event)) return false;
    const int clock = event[ScoreIds::Clock];
    const int atClock = IndexOfEventAt(tree, clock);
    // The Clock is compared again so that an event at another clock is not removed.
    if (atClock >= 0 && tree.getChild(atClock)[ScoreIds::Clock] == event[ScoreIds::Clock])
        tree.removeChild(atClock, undoManager);
    return InsertSorted(tree, event, undoManager) >= 0;
}

bool MarkTrack::Remove(int index, juce::UndoManager* undoManager) {
    modified = true;
    if (!HasChildAt(index)) return false;
    tree.removeChild(index, undoManager);
    EnsureDefaultEvent(undoManager);
    return true;
}

}  // namespace cantelo
