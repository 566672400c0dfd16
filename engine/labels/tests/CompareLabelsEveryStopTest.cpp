#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/SameLabel.h"
#include "engine/labels/tests/ForwardedLabel.h"

namespace nwsinger2 {
namespace {

constexpr uint64_t kLongestLabel = 9;

FixedLengthStringList ContextsOf(const std::string& text) {
    FixedLengthStringList contexts;
    contexts.Add(text.c_str());
    return contexts;
}

LabelTime TimeOfEntry(uint64_t i) {
    return LabelTime(static_cast<double>(i), static_cast<double>(i + 1), 1.0, 0.0);
}

AnalyzedLabel LabelOfSize(uint64_t size) {
    AnalyzedLabel label;
    for (uint64_t i = 0; i < size; ++i) label.Add(ContextsOf("p" + std::to_string(i)), 0, TimeOfEntry(i));
    return label;
}

// How an entry marked to differ differs from the held one's.
enum class Difference { kFlag, kContextsApart, kTime };

// The held label's first size entries shared, except the marked ones; past
// the held label's end, entries of its own.
AnalyzedLabel Marked(const AnalyzedLabel& held, uint64_t size, uint32_t marks, Difference difference) {
    AnalyzedLabel label;
    for (uint64_t i = 0; i < size; ++i) {
        const bool marked = ((marks >> i) & 1u) != 0;
        if (i >= held.GetSize())
            label.Add(ContextsOf("added"), 0, TimeOfEntry(i));
        else if (!marked)
            label.AddShared(held, i, held.GetFlag(i), TimeOfEntry(i));
        else if (difference == Difference::kFlag)
            label.AddShared(held, i, 1, TimeOfEntry(i));
        else if (difference == Difference::kContextsApart)
            label.Add(ContextsOf("other" + std::to_string(i)), 0, TimeOfEntry(i));
        else
            label.AddShared(held, i, 0, LabelTime(-0.5, 2.0, 1.0, 0.0));
    }
    return label;
}

// The comparison of the walks' tails told by the marks alone: the lowest
// mark is the first other entry, the marks' trailing clear bits the run at
// the end, never reaching back to the first other entry.
LabelComparison Expected(uint64_t heldSize, uint64_t size, uint32_t marks, Difference difference) {
    const uint64_t common = std::min(heldSize, size);
    const uint32_t contextMarks = difference == Difference::kTime ? 0u : marks & ((1u << common) - 1u);
    LabelComparison expected;
    expected.firstOtherContexts = common;
    for (uint64_t i = 0; i < common; ++i) {
        if (((contextMarks >> i) & 1u) != 0) {
            expected.firstOtherContexts = i;
            break;
        }
    }
    expected.same = heldSize == size && (marks & ((1u << common) - 1u)) == 0;
    if (heldSize == size && expected.firstOtherContexts < common) {
        uint64_t end = common;
        while (end > expected.firstOtherContexts + 1 && ((contextMarks >> (end - 1)) & 1u) == 0) --end;
        expected.sameContextsAtEnd = common - end;
    }
    return expected;
}

// Every size up to a few turns of the four-entry walks, every set of other
// entries, and sizes one apart: each place a walk can stop, and the backward
// walk meeting the forward one.
TEST(CompareLabels, GivesEveryStopOfTheWalksForEverySetOfOtherEntries) {
    const Difference differences[] = {Difference::kFlag, Difference::kContextsApart, Difference::kTime};
    const int sizeChanges[] = {0, -1, 1};
    int failing = 0;
    int compared = 0;
    for (uint64_t heldSize = 0; heldSize <= kLongestLabel; ++heldSize) {
        const AnalyzedLabel held = LabelOfSize(heldSize);
        for (const int sizeChange : sizeChanges) {
            if (sizeChange < 0 && heldSize == 0) continue;
            const uint64_t size = heldSize + sizeChange;
            const uint64_t common = std::min(heldSize, size);
            for (const Difference difference : differences) {
                for (uint32_t marks = 0; marks < (1u << common); ++marks) {
                    const AnalyzedLabel taken = Marked(held, size, marks, difference);
                    const LabelComparison expected = Expected(heldSize, size, marks, difference);
                    const testing::ForwardedLabel forwardedTaken(taken);
                    const testing::ForwardedLabel forwardedHeld(held);
                    const LabelComparison results[] = {CompareLabels(taken, held),
                                                       CompareLabels(forwardedTaken, forwardedHeld)};
                    for (const LabelComparison& result : results) {
                        ++compared;
                        if (result.same != expected.same || result.firstOtherContexts != expected.firstOtherContexts ||
                            result.sameContextsAtEnd != expected.sameContextsAtEnd) {
                            if (++failing <= 5)
                                ADD_FAILURE() << "held size " << heldSize << ", size " << size << ", marks " << marks
                                              << ", difference " << static_cast<int>(difference) << ": same "
                                              << result.same << ", first other " << result.firstOtherContexts
                                              << ", same at end " << result.sameContextsAtEnd;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(failing, 0) << "of " << compared << " comparisons";
}

}  // namespace
}  // namespace nwsinger2
