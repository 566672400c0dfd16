/*
 * Checks three helpers used in synthesis: the conversion of mel-cepstral coefficients to filter
 * coefficients, the building of network module names, and the comparison of labels. Each is driven
 * by a table of cases. The label test starts from two equal labels and changes one thing in the
 * second, so a field left out of the comparison shows up as a failing row.
 */
#include "engine/core/SynthesisHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/tests/TestLabel.h"

using namespace nwsinger2;

TEST(ConvertMcepToMlsaCoefficients, LimitsTheGainOnlyWhenWarped) {
    struct Case {
        std::vector<double> c;
        double alpha;
        std::vector<double> b;
        const char* what;
    };
    // Each result is b[m] = c[m] - alpha * b[m + 1], worked from the last index down. For {1, 2,
    // 4} and 0.5 that gives 4, then 2 - 0.5 * 4 = 0, then 1 - 0.5 * 0 = 1. The limit acts on c[0]
    // before the subtraction: 20 becomes 10, and 10 - 0.55 * 1 = 9.45.
    const Case cases[] = {
        {{20, 1}, 0.55, {10 - 0.55, 1}, "c0 above 10 is limited"},
        {{-7, 0}, 0.3, {-5, 0}, "c0 below -5 is limited"},
        {{20, 1}, 0.0, {20, 1}, "alpha 0 copies unchanged"},
        {{1, 2, 4}, 0.5, {1 - 0.5 * (2 - 0.5 * 4), 2 - 0.5 * 4, 4}, "the recursion runs from the top"},
    };
    for (const Case& c : cases) {
        std::vector<double> b(c.c.size());
        // The second argument is the order, the highest index, and so one less than the number of
        // coefficients.
        ConvertMcepToMlsaCoefficients(c.c.data(), c.c.size() - 1, c.alpha, b.data());
        for (size_t m = 0; m < b.size(); ++m) EXPECT_DOUBLE_EQ(b[m], c.b[m]) << c.what << " m " << m;
        std::vector<double> inPlace = c.c;
        // Input and output may be the same array, because going down from the top reads each c[m]
        // before it is overwritten.
        ConvertMcepToMlsaCoefficients(inPlace.data(), inPlace.size() - 1, c.alpha, inPlace.data());
        EXPECT_EQ(inPlace, b) << c.what << " in place";
    }
}

// Language 0 adds no prefix at all, while a language outside the known ones, such as 8 or -1, has
// an empty code but keeps the underscore. Types 0 and 7 lie just outside the known range.
TEST(MakeDnnModuleName, LanguageCodeAndUnderscoreComeBeforeTheTypeName) {
    const struct {
        int32_t type;
        int32_t language;
        const char* name;
    } cases[] = {
        {1, 0, "FFNN"},
        {2, 0, "CNN1"},
        {3, 0, "CNN2"},
        {4, 0, "DURNN"},
        {5, 1, "ja_JP_UNIQUE_CTXNN"},
        {6, 5, "ko_KR_COMMON_CTXNN"},
        {1, 7, "en_AU_FFNN"},
        {0, 0, "UNKNOWN"},
        {7, 0, "UNKNOWN"},
        {3, 8, "_CNN2"},
        {2, -1, "_CNN1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeDnnModuleName(c.type, c.language), c.name) << c.type << ", " << c.language;
}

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
        // A lambda without captures converts to this plain function pointer, so each row can carry
        // its own change.
        void (*change)(TestLabel&);
        bool same;
        const char* what;
    } cases[] = {
        {[](TestLabel&) {}, true, "unchanged"},
        {[](TestLabel& l) { l.At(1).contexts.Set(2, "xy"); }, false, "one context of the last entry"},
        {[](TestLabel& l) { l.At(1).contexts.Add("extra"); }, false, "one context more"},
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

// NaN is unequal even to itself, so two labels built alike still differ once a time is NaN. A
// comparison of raw bytes would wrongly call them the same.
TEST(IsSameLabel, EmptyLabelsAreTheSameAndNaNTimesNever) {
    using nwsinger2::testing::TestLabel;
    EXPECT_TRUE(IsSameLabel(TestLabel(), TestLabel()));
    TestLabel a = TwoEntries();
    TestLabel b = TwoEntries();
    a.At(0).begin = std::nan("");
    b.At(0).begin = std::nan("");
    EXPECT_FALSE(IsSameLabel(a, b));
}
