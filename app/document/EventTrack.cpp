/*
 * Keeps timed events as a tree's children and finds them by binary search on Clock.
 * FirstEventAfter is the base of the lookups: IndexOfEventAt is the place before it, and
 * InsertSorted adds there, which keeps a sorted track sorted. The searches need children in clock
 * order, so a tree from outside goes through SortByClock first. Readers get copies, so editing one
 * leaves the track as it is.
 */
#include "app/document/EventTrack.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "app/common/ScoreIds.h"
#include "app/document/EventProperties.h"

namespace cantelo {

namespace {

// Trees from outside are sorted before their events are checked, so any value may stand here.
int ClockOf(const juce::ValueTree& event) {
    return ToIntSafely(event[ScoreIds::Clock]);
}

struct ClockComparator {
    static int compareElements(const juce::ValueTree& first, const juce::ValueTree& second) {
        return EventTrack::CompareClocks(first, second);
    }
};

}  // namespace

EventTrack::EventTrack(const juce::Identifier& treeType) : tree(treeType) {}

EventTrack::~EventTrack() = default;

int EventTrack::GetNumEvents() const {
    return tree.isValid() ? tree.getNumChildren() : 0;
}

juce::ValueTree EventTrack::GetEvent(int index) const {
    // GetLastEvent on an empty track and GetEventAt before the first event both arrive here with
    // -1 and get an invalid tree.
    if (index < 0 || index >= GetNumEvents()) return {};
    return tree.getChild(index).createCopy();
}

juce::ValueTree EventTrack::GetLastEvent() const {
    return GetEvent(GetNumEvents() - 1);
}

juce::ValueTree EventTrack::GetEventAt(int clock, int& index) const {
    index = IndexOfEventAt(tree, clock);
    return GetEvent(index);
}

int EventTrack::IndexOfEventAt(const juce::ValueTree& trackTree, int clock) {
    return FirstEventAfter(trackTree, clock) - 1;
}

int EventTrack::FirstEventAfter(const juce::ValueTree& trackTree, int clock) {
    int first = 0;
    int last = trackTree.getNumChildren();
    // Loads add their events in order, each after all before it.
    if (last == 0 || ClockOf(trackTree.getChild(last - 1)) <= clock) return last;
    // In a sorted track, children before first are at or before the clock and those from last on
    // are after it. For 480 in 0, 480, 480, 960 this ends at 3, so IndexOfEventAt gives 2, the
    // later of the equal pair.
    while (first < last) {
        const int middle = first + (last - first) / 2;
        if (ClockOf(trackTree.getChild(middle)) > clock)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

juce::ValueTree EventTrack::FindEventAtClock(int clock) const {
    const int index = IndexOfEventAt(tree, clock);
    // The event in force may have started earlier, so its clock is compared again; of several at
    // this clock the last is returned.
    if (index >= 0 && ClockOf(tree.getChild(index)) == clock) return tree.getChild(index).createCopy();
    return {};
}

int EventTrack::InsertSorted(juce::ValueTree& trackTree, const juce::ValueTree& event, juce::UndoManager* undoManager) {
    const int place = FirstEventAfter(trackTree, ClockOf(event));
    // A tree can have only one parent, so a copy goes in and the caller's event stays its own.
    trackTree.addChild(event.createCopy(), place, undoManager);
    return place;
}

int EventTrack::CompareClocks(const juce::ValueTree& first, const juce::ValueTree& second) {
    // The difference of two clocks can leave the int range; its sign is what sorting needs.
    const int64_t difference = static_cast<int64_t>(ClockOf(first)) - ClockOf(second);
    // Clocks 2147483647 and -1 differ by 2147483648, which a plain cast to int could turn
    // negative, reversing the order.
    if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

void EventTrack::SortByClock(juce::ValueTree& trackTree, juce::UndoManager* undoManager) {
    // A saved song's lists are in order already: they keep it, events of one clock
    // included, and cost one pass instead of a sort.
    if (undoManager == nullptr && IsInClockOrder(trackTree)) return;
    ClockComparator comparator;
    trackTree.sort(comparator, undoManager, false);
}

bool EventTrack::IsInClockOrder(const juce::ValueTree& trackTree) {
    const int count = trackTree.getNumChildren();
    if (count < 2) return true;
    int previous = ClockOf(trackTree.getChild(0));
    for (int i = 1; i < count; ++i) {
        const int clock = ClockOf(trackTree.getChild(i));
        // Equal clocks count as in order, so events that share one do not force a sort.
        if (clock < previous) return false;
        previous = clock;
    }
    return true;
}

std::vector<size_t> EventTrack::OrderByDescendingIndex(const std::vector<int>& indices) {
    std::vector<size_t> order(indices.size());
    std::iota(order.begin(), order.end(), 0);
    // Positions are sorted, not the indices, so each still leads to its event: indices 2, 7, 4
    // give 1, 2, 0. Repeated indices keep the caller's order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return indices[a] > indices[b]; });
    return order;
}

}  // namespace cantelo
