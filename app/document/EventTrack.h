#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <vector>

namespace cantelo {

// One kind of timed score event held as the children of one value tree, in
// ascending order of their Clock (ticks, 960 per quarter note).
//
// Every change goes through the six virtual operations with the caller's undo
// manager (null: not undoable), so that one editor action can gather all the
// tree changes it causes in the caller's transaction. Events handed out are deep
// copies; callers edit a copy and give it back.
class EventTrack {
public:
    explicit EventTrack(const juce::Identifier& treeType);
    virtual ~EventTrack();

    EventTrack(const EventTrack&) = delete;
    EventTrack& operator=(const EventTrack&) = delete;

    virtual bool IsValidEvent(const juce::ValueTree& event) const = 0;
    virtual void Clear(juce::UndoManager* undoManager) = 0;
    virtual bool Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) = 0;
    virtual bool ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                             juce::UndoManager* undoManager) = 0;
    virtual bool Add(const juce::ValueTree& event, juce::UndoManager* undoManager) = 0;
    virtual bool Remove(int index, juce::UndoManager* undoManager) = 0;

    int GetNumEvents() const;
    juce::ValueTree GetEvent(int index) const;
    juce::ValueTree GetLastEvent() const;
    // The event in force at the clock (the last one starting at or before it) and its index;
    // an invalid tree and index -1 before the first event.
    juce::ValueTree GetEventAt(int clock, int& index) const;
    juce::ValueTree FindEventAtClock(int clock) const;

    // Inserts a copy of the event after every child whose Clock is not greater and returns its
    // index. Children out of order still give a place between a child whose Clock is not
    // greater and one whose Clock is.
    static int InsertSorted(juce::ValueTree& trackTree, const juce::ValueTree& event, juce::UndoManager* undoManager);
    static int CompareClocks(const juce::ValueTree& first, const juce::ValueTree& second);
    // Sorts a track tree's children by Clock; equal clocks keep no particular order, except
    // that children already in order are left as they are when no undo manager is given.
    static void SortByClock(juce::ValueTree& trackTree, juce::UndoManager* undoManager);
    // Whether no child's Clock is less than the one before it.
    static bool IsInClockOrder(const juce::ValueTree& trackTree);

    // Index of the child in force at the clock, -1 before the first child; reads the tree in
    // place, by halving (the children are in order of Clock).
    static int IndexOfEventAt(const juce::ValueTree& trackTree, int clock);
    // Index of the first child whose Clock is greater than clock (the count when none is).
    static int FirstEventAfter(const juce::ValueTree& trackTree, int clock);

    juce::ValueTree tree;
    // Set by the first Replace, ReplaceMany, Add or Remove, even one that fails; never reset.
    // A playing track's audio thread reads it while the message thread edits.
    std::atomic<bool> modified{false};

protected:
    bool HasChildAt(int index) const { return index >= 0 && index < tree.getNumChildren(); }
    // The positions of a ReplaceMany call's pairs, largest index first, so that removing
    // children in this order leaves the indices still to come valid.
    static std::vector<size_t> OrderByDescendingIndex(const std::vector<int>& indices);
};

}  // namespace cantelo
