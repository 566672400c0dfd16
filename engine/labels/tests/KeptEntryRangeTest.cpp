#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/labels/KeptEntryRange.h"

using namespace nwsinger2;

namespace {

// How one label follows another: its size from the old one's, and what the
// comparison tells (how many entries at the start and at the end are kept).
struct EntryEdit {
    const char* what;
    int64_t sizeChange;
    // Where the change begins, as a share of the old size, and how long the
    // run of kept entries at the end is, as a share of what follows.
    double changedAt;
    double keptAtEnd;
    int tells;
    // Told of a label of another size than the one whose values are kept.
    bool otherOldSize;
};

const EntryEdit kEntryEdits[] = {
    {"one entry changed in the middle", 0, 0.5, 1.0, 1, false},
    {"entries changed at the start", 0, 0.0, 1.0, 1, false},
    {"entries changed at the end", 0, 0.9, 0.0, 1, false},
    {"nothing changed", 0, 1.0, 0.0, 1, false},
    {"entries added at the start", 3, 0.0, 1.0, 1, false},
    {"entries added in the middle", 2, 0.5, 1.0, 1, false},
    {"entries added at the end", 4, 1.0, 0.0, 1, false},
    {"entries removed at the start", -3, 0.0, 1.0, 1, false},
    {"entries removed in the middle", -2, 0.4, 1.0, 1, false},
    {"entries removed at the end", -4, 0.8, 0.0, 1, false},
    {"more changed than kept at the end", 1, 0.3, 0.5, 1, false},
    {"a comparison claiming more kept than there is", -1, 0.7, 1.0, 1, false},
    {"not told", 1, 0.5, 1.0, 0, false},
    {"told twice", 1, 0.5, 1.0, 2, false},
    {"told of another label", 0, 0.5, 1.0, 1, true},
    {"to an empty label", -1000, 0.0, 0.0, 1, false},
};

}  // namespace

// Values taken in place must be those of a fresh vector filled and given the
// kept values by CopyKept.
TEST(KeptEntryRange, TakenIntoTheOldValuesAsIntoFreshOnes) {
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> value(0, 1000);
    const uint64_t widths[] = {0, 1, 2, 5};
    const uint64_t oldSizes[] = {0, 1, 2, 7, 40};
    int compared = 0;
    for (const EntryEdit& e : kEntryEdits) {
        for (uint64_t width : widths) {
            for (uint64_t oldSize : oldSizes) {
                const int64_t grown = static_cast<int64_t>(oldSize) + e.sizeChange;
                const uint64_t size = grown < 0 ? 0 : static_cast<uint64_t>(grown);
                const auto changedFrom = static_cast<uint64_t>(e.changedAt * static_cast<double>(oldSize));
                const uint64_t rest = size > changedFrom ? size - changedFrom : 0;
                // Now and then one more than the share says, so that claims
                // beyond either label are made too.
                const uint64_t sameAtEnd =
                    static_cast<uint64_t>(e.keptAtEnd * static_cast<double>(rest)) + (value(random) % 3 == 0 ? 1 : 0);
                std::vector<int> last(oldSize * width);
                for (int& v : last) v = value(random);

                KeptEntryRange fresh;
                KeptEntryRange inPlace;
                for (int t = 0; t < e.tells; ++t) {
                    fresh.Tell(changedFrom, sameAtEnd, e.otherOldSize ? oldSize + 1 : oldSize);
                    inPlace.Tell(changedFrom, sameAtEnd, e.otherOldSize ? oldSize + 1 : oldSize);
                }
                const int fill = -1;
                std::vector<int> expected(size * width, fill);
                const KeptEntryRange::Span expectedSpan = fresh.Take(size, oldSize);
                KeptEntryRange::CopyKept(last, expectedSpan, width, expected);

                std::vector<int> lastCopy = last;
                std::vector<int> actual = {7, 7, 7};
                const KeptEntryRange::Span span = inPlace.TakeInto(lastCopy, oldSize, size, width, fill, actual);
                EXPECT_EQ(expectedSpan.from, span.from) << e.what << ", width " << width << ", from " << oldSize;
                EXPECT_EQ(expectedSpan.to, span.to) << e.what << ", width " << width << ", from " << oldSize;
                EXPECT_EQ(expected, actual) << e.what << ", width " << width << ", from " << oldSize;
                if (span.from != 0 || span.to != size)
                    EXPECT_TRUE(lastCopy.empty()) << e.what << ": last is left empty";
                // Taken once: the next take, untold, keeps nothing.
                std::vector<int> again;
                const KeptEntryRange::Span next = inPlace.TakeInto(actual, size, size, width, fill, again);
                EXPECT_EQ(0u, next.from) << e.what;
                EXPECT_EQ(size, next.to) << e.what;
                ++compared;
            }
        }
    }
    EXPECT_EQ(16 * 4 * 5, compared);
}
