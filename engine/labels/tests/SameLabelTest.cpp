/*
 * Checks IsSameLabel and CompareLabels on small hand-made labels, where the right answer can be
 * read off a table row. Each row changes a freshly built label, which is compared with an
 * unchanged one, first as test labels and again after both are turned into analysed labels; both
 * ways must give the same numbers. Flags and contexts decide where two labels part and how many
 * entries agree at the end, while times count only towards being the same or not.
 */
#include "engine/labels/SameLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/tests/TestLabel.h"

using namespace nwsinger2;

namespace {

nwsinger2::testing::TestLabel TwoEntries() {
    nwsinger2::testing::TestLabel label;
    label.Add({"xx", "sil", "a"}, 0.0, -1.0, 1).Add({"sil", "a", "xx"}, -1.0, 0.5, 1);
    return label;
}

// The same entries in an analysed label, which is compared without calls
// through the interface.
AnalyzedLabel Analysed(const ILabelWithTime& label) {
    AnalyzedLabel analysed;
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        // The four times are all doubles, so a swapped pair would still compile; keep the order
        // begin, end, duration, auxiliary time.
        analysed.Add(
            label.GetContexts(i), label.GetFlag(i),
            LabelTime(label.GetBeginTime(i), label.GetEndTime(i), label.GetDuration(i), label.GetAuxiliaryTime(i)));
    }
    return analysed;
}

}  // namespace

// And where the first entry of other contexts or flags lies.
TEST(IsSameLabel, ComparesFlagsTimesAndContextsEntryByEntry) {
    using nwsinger2::testing::TestLabel;
    // An index of 2, the common size, means that no entry with other contexts or another flag was
    // found. So the rows that change a time expect false with 2, and so does the row with one
    // entry more, where only the sizes differ. The changes are plain function pointers, so their
    // lambdas cannot capture.
    const struct {
        void (*change)(TestLabel&);
        bool same;
        uint64_t firstOtherContexts;
        const char* what;
    } cases[] = {
        {[](TestLabel&) {}, true, 2, "unchanged"},
        {[](TestLabel& l) { l.At(1).contexts.Set(2, "xy"); }, false, 1, "one context of the last entry"},
        {[](TestLabel& l) { l.At(1).contexts.Add("extra"); }, false, 1, "one context more"},
        {[](TestLabel& l) { l.At(0).contexts.Set(0, "x"); }, false, 0, "a context cut short"},
        {[](TestLabel& l) { l.At(0).contexts.Set(0, "xxx"); }, false, 0, "a context run on"},
        {[](TestLabel& l) { l.At(1).contexts.Set(1, ""); }, false, 1, "a context emptied"},
        {[](TestLabel& l) { l.At(0).contexts.Set(2, "a"); }, true, 2, "a context written again with its text"},
        {[](TestLabel& l) { l.At(0).flag = 2; }, false, 0, "flag"},
        {[](TestLabel& l) { l.At(0).begin = 0.1; }, false, 2, "begin"},
        {[](TestLabel& l) { l.At(1).end = 0.6; }, false, 2, "end"},
        {[](TestLabel& l) { l.At(0).duration = 3; }, false, 2, "duration"},
        {[](TestLabel& l) { l.At(0).auxiliary = 1; }, false, 2, "auxiliary time"},
        {[](TestLabel& l) { l.Add({"a"}, 1, 2); }, false, 2, "one entry more"},
    };
    for (const auto& c : cases) {
        const TestLabel a = TwoEntries();
        TestLabel b = TwoEntries();
        c.change(b);
        EXPECT_EQ(IsSameLabel(a, b), c.same) << c.what;
        const LabelComparison comparison = CompareLabels(b, a);
        EXPECT_EQ(comparison.same, c.same) << c.what;
        EXPECT_EQ(comparison.firstOtherContexts, c.firstOtherContexts) << c.what;
        const LabelComparison analysed = CompareLabels(Analysed(b), Analysed(a));
        EXPECT_EQ(analysed.same, c.same) << c.what << ", analysed labels";
        EXPECT_EQ(analysed.firstOtherContexts, c.firstOtherContexts) << c.what << ", analysed labels";
    }
}

TEST(IsSameLabel, EmptyLabelsAreTheSameAndNaNTimesNever) {
    using nwsinger2::testing::TestLabel;
    EXPECT_TRUE(IsSameLabel(TestLabel(), TestLabel()));
    TestLabel a = TwoEntries();
    TestLabel b = TwoEntries();
    // NaN compares unequal to itself, so one such time in otherwise equal labels is enough to make
    // them differ.
    a.At(0).begin = std::nan("");
    b.At(0).begin = std::nan("");
    EXPECT_FALSE(IsSameLabel(a, b));
    EXPECT_FALSE(CompareLabels(a, b).same);
}

TEST(IsSameLabel, TellsHowManyEntriesAtTheEndKeepTheirContexts) {
    using nwsinger2::testing::TestLabel;
    const auto five = [] {
        TestLabel label;
        for (const char* phoneme : {"sil", "k", "a", "s", "a"}) label.Add({"xx", phoneme, "xx"}, 0.0, 1.0, 1);
        return label;
    };
    // The run at the end is told only when the sizes agree and some flag or contexts differ, so
    // unchanged labels expect 5 and 0, not 5 and 5. It stops short of the first other entry: with
    // entry 2 of five changed, entries 3 and 4 count.
    const struct {
        void (*change)(TestLabel&);
        uint64_t firstOtherContexts;
        uint64_t sameContextsAtEnd;
        const char* what;
    } cases[] = {
        {[](TestLabel&) {}, 5, 0, "unchanged"},
        {[](TestLabel& l) { l.At(2).contexts.Set(1, "i"); }, 2, 2, "one entry inside"},
        {[](TestLabel& l) { l.At(1).flag = 2; }, 1, 3, "one flag inside"},
        {[](TestLabel& l) {
             // Entries 1 and 3 change, so the run from the end holds entry 4 alone; entry 2 is
             // alike but lies between the two, and neither number tells of it.
             l.At(1).contexts.Set(0, "k");
             l.At(3).contexts.Set(2, "y");
         },
         1, 1, "two entries apart"},
        {[](TestLabel& l) { l.At(4).contexts.Set(1, "o"); }, 4, 0, "the last entry"},
        {[](TestLabel& l) { l.At(0).contexts.Set(1, "pau"); }, 0, 4, "the first entry"},
        {[](TestLabel& l) { l.At(2).begin = 0.5; }, 5, 0, "a time alone"},
        {[](TestLabel& l) {
             // The time at 2 does not break the run, which goes by contexts and flags: entries 2,
             // 3 and 4 give 3.
             l.At(2).begin = 0.5;
             l.At(1).contexts.Set(1, "g");
         },
         1, 3, "a time behind the change"},
        {[](TestLabel& l) {
             // The five common entries agree, but with unequal sizes no run at the end is told.
             l.Add({"xx", "a", "xx"}, 0.0, 1.0, 1);
         },
         5, 0, "one entry more"},
    };
    for (const auto& c : cases) {
        const TestLabel a = five();
        TestLabel b = five();
        c.change(b);
        const LabelComparison comparison = CompareLabels(b, a);
        EXPECT_EQ(comparison.firstOtherContexts, c.firstOtherContexts) << c.what;
        EXPECT_EQ(comparison.sameContextsAtEnd, c.sameContextsAtEnd) << c.what;
        const LabelComparison analysed = CompareLabels(Analysed(b), Analysed(a));
        EXPECT_EQ(analysed.firstOtherContexts, c.firstOtherContexts) << c.what << ", analysed labels";
        EXPECT_EQ(analysed.sameContextsAtEnd, c.sameContextsAtEnd) << c.what << ", analysed labels";
    }
}
