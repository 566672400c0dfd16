/*
 * Checks the chain that yields one weight per voice for a position. NormalizeRatios turns raw
 * weights into shares, GlobalInterpolationRatio stores one such mix, InterpolationRatio looks up
 * the mix of a position's phoneme and lays a table of overrides over it, and
 * InterpolationRatioConverter maps the weights of inner voices to another set of voices through a
 * matrix. Two stubs stand in for the timing and for a source of ratios that can fail. The last two
 * classes ask their source during each lookup, so a failure there comes back as false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/InterpolationRatio.h"
#include "engine/synthesizer/InterpolationRatioConverter.h"
#include "engine/synthesizer/NormalizeRatios.h"

using namespace nwsinger2;

namespace {

// Position p lies in phoneme p / 2; positions from 2 x phonemes on are not timed.
class TwoFramesPerPhoneme : public ITimingInfoGetter {
public:
    explicit TwoFramesPerPhoneme(uint64_t phonemes) : phonemes_(phonemes) {}
    TimingInfo GetTimingInfo(uint64_t position) override {
        // Starts from a fresh record so that nothing of an earlier call remains. A position past
        // the end returns this default record, which InterpolationRatio must recognise as not
        // timed.
        record_ = TimingInfo();
        if (position < 2 * phonemes_) {
            // With 3 phonemes, position 5 gives phoneme 2, frame 1, and position 6 is the first
            // one outside.
            record_.phonemeIndex = static_cast<uint16_t>(position / 2);
            record_.frameInPhoneme = static_cast<uint32_t>(position % 2);
            // There is one state per phoneme, so both frame counters agree.
            record_.frameInState = record_.frameInPhoneme;
            record_.phonemeLength = 2;
            record_.stateLength = 2;
            record_.stateCount = 1;
        }
        return record_;
    }
    uint64_t GetPdfDuration(uint64_t, uint64_t) override { return 2; }

private:
    uint64_t phonemes_;
    TimingInfo record_;
};

// Row i of the table for index i; false past the table.
class FixedRatios : public IInterpolationRatio {
public:
    explicit FixedRatios(std::vector<std::vector<double>> rows) : rows_(std::move(rows)) {}
    bool GetRatios(uint64_t index, double* ratios) override {
        // Kept so that a test can see whether the source was asked by phoneme or by position.
        asked.push_back(index);
        if (index >= rows_.size()) return false;
        std::copy(rows_[index].begin(), rows_[index].end(), ratios);
        return true;
    }
    uint64_t GetNumRatios() override { return rows_.empty() ? 0 : rows_.front().size(); }

    std::vector<uint64_t> asked;

private:
    std::vector<std::vector<double>> rows_;
};

void ExpectRatios(const std::vector<double>& expected, const std::vector<double>& actual, const char* what) {
    // Has to come before the loop, which indexes both lists by the expected length. A mismatch
    // leaves this helper only, not the calling test.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(expected[i], actual[i]) << what << " at " << i;
}

}  // namespace

TEST(NormalizeRatios, NegativeWeightsDropBeforeTheSumIsTaken) {
    struct Case {
        const char* what;
        std::vector<double> in;
        std::vector<double> out;
    };
    // Order matters for {1, -1}: summed as it stands it gives zero and would count as all zero,
    // but with the negative dropped first the sum is 1 and the result {1, 0}. For {-1, -2} nothing
    // remains after the drop, so both get 0.5.
    const Case cases[] = {
        {"all zero share equally", {0, 0, 0}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {"divided by the sum", {2, 2}, {0.5, 0.5}},
        {"already a mix", {0.25, 0.75}, {0.25, 0.75}},
        {"a negative weight is no weight", {2, -1}, {1, 0}},
        {"a sum of zero only through a negative", {1, -1}, {1, 0}},
        {"all negative share equally", {-1, -2}, {0.5, 0.5}},
        {"one weight", {7}, {1}},
    };
    for (const Case& c : cases) {
        std::vector<double> values = c.in;
        NormalizeRatios(values.size(), values.data());
        ExpectRatios(c.out, values, c.what);
    }
    // With a count of zero the pointer must not be touched.
    NormalizeRatios(0, nullptr);
}

TEST(GlobalInterpolationRatio, StoresANormalisedCopyForEveryPosition) {
    GlobalInterpolationRatio ratio;
    EXPECT_EQ(0u, ratio.GetNumRatios());
    EXPECT_FALSE(ratio.SetRatios({}));
    ASSERT_TRUE(ratio.SetRatios({1, 3}));
    // An empty list is refused and leaves the stored mix in place, as the count of 2 below shows.
    EXPECT_FALSE(ratio.SetRatios({}));
    EXPECT_EQ(2u, ratio.GetNumRatios());
    // The mix does not depend on the position: 1 and 3 become 0.25 and 0.75 for all three.
    for (uint64_t position : {0ull, 5ull, 1000000ull}) {
        std::vector<double> out;
        ASSERT_TRUE(ratio.GetRatioList(position, out));
        ExpectRatios({0.25, 0.75}, out, "any position");
    }
}

TEST(InterpolationRatio, OverridesLayOverTheGlobalMixOfThePositionsPhoneme) {
    struct Case {
        const char* what;
        std::vector<double> table;
        uint64_t position;
        bool ok;
        std::vector<double> out;
    };
    // Two distinct values both mean that an entry leaves the global weight alone.
    constexpr double kKeep = InterpolationRatio::kNotOverridden;
    constexpr double kKeepToo = InterpolationRatio::kNotOverriddenAlternative;
    // The table has one row of two entries per position, so position p starts at entry 2p.
    // Replacing happens before normalising: global {0.6, 0.4} with the second set to 0.2 sums to
    // 0.8 and gives {0.75, 0.25}. A table of three entries still covers the first voice of
    // position 1: {1.0, 0.4} divided by 1.4.
    const Case cases[] = {
        {"no table: the phoneme's global mix", {}, 3, true, {0.2, 0.8}},
        {"first kept, second replaced, renormalised", {kKeep, 0.2}, 0, true, {0.75, 0.25}},
        {"the other unset value keeps too", {0.3, kKeepToo}, 0, true, {0.3 / 0.7, 0.4 / 0.7}},
        {"a row of unset values changes nothing", {kKeep, kKeepToo}, 0, true, {0.6, 0.4}},
        {"a short table overrides what it holds", {kKeep, kKeep, 1.0}, 1, true, {1.0 / 1.4, 0.4 / 1.4}},
        {"a table ending before the row", {1, 1}, 1, true, {0.6, 0.4}},
        {"both replaced", {kKeep, kKeep, kKeep, kKeep, 3, 1}, 2, true, {0.75, 0.25}},
        {"a position the timing does not cover", {}, 6, false, {}},
    };
    for (const Case& c : cases) {
        FixedRatios global({{0.6, 0.4}, {0.2, 0.8}, {0.5, 0.5}});
        TwoFramesPerPhoneme timing(3);
        InterpolationRatio ratio(&global, &timing);
        ratio.SetOverrideTable(c.table);
        std::vector<double> out;
        ASSERT_EQ(c.ok, ratio.GetRatioList(c.position, out)) << c.what;
        // A failed lookup has no mix to compare, and the list of asked indices may be empty, which
        // back() does not allow.
        if (!c.ok) continue;
        ExpectRatios(c.out, out, c.what);
        // Positions 2 and 3 both ask for index 1; the override table alone goes by position.
        EXPECT_EQ(c.position / 2, global.asked.back()) << c.what << ": the global mix is asked by phoneme";
    }
}

TEST(InterpolationRatio, AFailingGlobalMixFails) {
    FixedRatios global({{0.5, 0.5}});
    TwoFramesPerPhoneme timing(2);
    InterpolationRatio ratio(&global, &timing);
    std::vector<double> out;
    EXPECT_TRUE(ratio.GetRatioList(1, out));
    // Position 2 is timed and lies in phoneme 1, but the source has only row 0, so the failure
    // comes from the source and not from the timing.
    EXPECT_FALSE(ratio.GetRatioList(2, out));
}

TEST(InterpolationRatio, DiffersComparesLengthAndEveryEntry) {
    FixedRatios global({{0.5, 0.5}});
    TwoFramesPerPhoneme timing(1);
    InterpolationRatio ratio(&global, &timing);
    EXPECT_FALSE(ratio.Differs({}));
    ratio.SetOverrideTable({0.5, -1e10});
    EXPECT_FALSE(ratio.Differs({0.5, -1e10}));
    EXPECT_TRUE(ratio.Differs({0.5}));
    EXPECT_TRUE(ratio.Differs({0.5, 0.25}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ratio.SetOverrideTable({nan});
    // NaN is unequal to itself, so a table holding one differs even from an identical list.
    EXPECT_TRUE(ratio.Differs({nan}));
    ratio.ClearOverrideTable();
    EXPECT_FALSE(ratio.Differs({}));
}

TEST(InterpolationRatioConverter, MapsInnerWeightsThroughNormalisedRows) {
    GlobalInterpolationRatio inner;
    ASSERT_TRUE(inner.SetRatios({0.5, 0.5}));
    InterpolationRatioConverter converter(&inner);
    EXPECT_EQ(0u, converter.GetNumRatios());
    // One row per inner voice, one column per resulting voice. The rows become (0.5, 0.5) and (0,
    // 1), so the first result is 0.5 x 0.5 = 0.25 and the second 0.5 x 0.5 + 0.5 x 1 = 0.75.
    ASSERT_TRUE(converter.SetMatrix({{1, 1}, {0, 2}}));
    EXPECT_EQ(2u, converter.GetNumRatios());
    std::vector<double> out;
    ASSERT_TRUE(converter.GetRatioList(4, out));
    ExpectRatios({0.25, 0.75}, out, "(0.5, 0.5) through (0.5, 0.5) and (0, 1)");

    // Changed after the matrix was set: the converter must fetch the inner weights anew on each
    // lookup.
    ASSERT_TRUE(inner.SetRatios({0, 1}));
    ASSERT_TRUE(converter.GetRatioList(0, out));
    ExpectRatios({0, 1}, out, "only the second inner voice");
}

TEST(InterpolationRatioConverter, RefusesAMatrixThatDoesNotFitAndKeepsTheOldOne) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> matrix;
    };
    // The inner mix has two voices, so a matrix needs exactly two rows, all of one length above
    // zero. The second case has the right number of rows and fails on their width.
    const Case cases[] = {
        {"no rows", {}},
        {"an empty first row", {{}, {}}},
        {"fewer rows than inner voices", {{1, 0, 0}}},
        {"more rows than inner voices", {{1}, {1}, {1}}},
        {"rows of different lengths", {{1, 0}, {1}}},
    };
    GlobalInterpolationRatio inner;
    ASSERT_TRUE(inner.SetRatios({1, 1}));
    InterpolationRatioConverter converter(&inner);
    ASSERT_TRUE(converter.SetMatrix({{1, 0, 0}, {0, 0, 1}}));
    for (const Case& c : cases) {
        EXPECT_FALSE(converter.SetMatrix(c.matrix)) << c.what;
        std::vector<double> out;
        // The first matrix must still answer after each refusal: inner weights of 0.5 each go to
        // the first and third voice.
        ASSERT_TRUE(converter.GetRatioList(0, out));
        ExpectRatios({0.5, 0, 0.5}, out, c.what);
    }
}

TEST(InterpolationRatioConverter, FailsWhenTheInnerRatioFails) {
    FixedRatios inner(std::vector<std::vector<double>>{{1.0}});
    InterpolationRatioConverter converter(&inner);
    ASSERT_TRUE(converter.SetMatrix({{0.5, 0.5}}));
    std::vector<double> out;
    EXPECT_TRUE(converter.GetRatioList(0, out));
    // The matrix fits, but the inner source has no row 1, and its failure is passed on.
    EXPECT_FALSE(converter.GetRatioList(1, out));
}
