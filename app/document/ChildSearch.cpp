/*
 * Finds a child's index by comparing trees outward from a guess, which FindChildInTimeOrder gets
 * by a binary search on Clock. A wrong guess costs only time, since the outward search goes on to
 * both ends.
 */
#include "app/document/ChildSearch.h"

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"

namespace cantelo {

int FindChildOutwardFrom(const juce::ValueTree& parent, const juce::ValueTree& child, int from) {
    if (child.getParent() != parent) return -1;
    const int count = parent.getNumChildren();
    // From 5 the order is 5, 4, 6, 3 and so on; a side that has run out is skipped while the other
    // goes on.
    for (int step = 0; from + step < count || from - step - 1 >= 0; ++step) {
        if (from + step < count && parent.getChild(from + step) == child) return from + step;
        if (from - step - 1 >= 0 && parent.getChild(from - step - 1) == child) return from - step - 1;
    }
    return -1;
}

int FindChildInTimeOrder(const juce::ValueTree& parent, const juce::ValueTree& child) {
    if (child.getParent() != parent) return -1;
    const int clock = ToIntSafely(child[ScoreIds::Clock]);
    int low = 0;
    int high = parent.getNumChildren();
    // Ends at the first child whose Clock is not less. For the second 480 in 0, 480, 480, 960 it
    // gives 1, and the outward search then reaches index 2.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (ToIntSafely(parent.getChild(middle)[ScoreIds::Clock]) < clock)
            low = middle + 1;
        else
            high = middle;
    }
    return FindChildOutwardFrom(parent, child, low);
}

}  // namespace cantelo
