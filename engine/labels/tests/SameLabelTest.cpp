#include "engine/labels/SameLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/labels/tests/TestLabel.h"

using namespace nwsinger2;

namespace {

nwsinger2::testing::TestLabel TwoEntries() {
    nwsinger2::testing::TestLabel label;
    label.Add({"xx", "sil", "a"}, 0.0, -1.0, 1).Add({"sil", "a", "xx"}, -1.0, 0.5, 1);
    return label;
}

}  // namespace

TEST(IsSameLabel, ComparesFlagsTimesAndContextsEntryByEntry) {
    using nwsinger2::testing::TestLabel;
    const struct {
        void (*change)(TestLabel&);
        bool same;
        const char* what;
    } cases[] = {
        {[](TestLabel&) {}, true, "unchanged"},
        {[](TestLabel& l) { l.At(1).contexts.Set(2, "xy"); }, false, "one context of the last entry"},
        {[](TestLabel& l) { l.At(1).contexts.Add("extra"); }, false, "one context more"},
        {[](TestLabel& l) { l.At(0).contexts.Set(0, "x"); }, false, "a context cut short"},
        {[](TestLabel& l) { l.At(0).contexts.Set(0, "xxx"); }, false, "a context run on"},
        {[](TestLabel& l) { l.At(1).contexts.Set(1, ""); }, false, "a context emptied"},
        {[](TestLabel& l) { l.At(0).contexts.Set(2, "a"); }, true, "a context written again with its text"},
        {[](TestLabel& l) { l.At(0).flag = 2; }, false, "flag"},
        {[](TestLabel& l) { l.At(0).begin = 0.1; }, false, "begin"},
        {[](TestLabel& l) { l.At(1).end = 0.6; }, false, "end"},
        {[](TestLabel& l) { l.At(0).duration = 3; }, false, "duration"},
        {[](TestLabel& l) { l.At(0).auxiliary = 1; }, false, "auxiliary time"},
        {[](TestLabel& l) { l.Add({"a"}, 1, 2); }, false, "one entry more"},
    };
    for (const auto& c : cases) {
        const TestLabel a = TwoEntries();
        TestLabel b = TwoEntries();
        c.change(b);
        EXPECT_EQ(IsSameLabel(a, b), c.same) << c.what;
    }
}

TEST(IsSameLabel, EmptyLabelsAreTheSameAndNaNTimesNever) {
    using nwsinger2::testing::TestLabel;
    EXPECT_TRUE(IsSameLabel(TestLabel(), TestLabel()));
    TestLabel a = TwoEntries();
    TestLabel b = TwoEntries();
    a.At(0).begin = std::nan("");
    b.At(0).begin = std::nan("");
    EXPECT_FALSE(IsSameLabel(a, b));
}
