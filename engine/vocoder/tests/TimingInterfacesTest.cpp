/*
 * Checks small rules of the timing and interpolation interfaces: a timing record counts as filled
 * once both of its lengths are set, a ratio list is built from a subclass's own GetRatios, and
 * Clear takes a PdfInfo back to its empty state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/PdfInfo.h"

using namespace nwsinger2;

TEST(TimingInfo, NewRecordIsEmptyAndMarksTheEnd) {
    ITimingInfoGetter::TimingInfo record;
    EXPECT_EQ(record.phonemeIndex, 0);
    EXPECT_EQ(record.stateIndex, 0);
    EXPECT_EQ(record.frameInPhoneme, 0u);
    EXPECT_EQ(record.frameInState, 0u);
    EXPECT_EQ(record.phonemeLength, 0u);
    EXPECT_EQ(record.stateLength, 0u);
    EXPECT_EQ(record.stateCount, 0);
    EXPECT_FALSE(record.IsFilled());
}

TEST(TimingInfo, FilledOnlyWithBothLengths) {
    ITimingInfoGetter::TimingInfo record;
    record.phonemeLength = 5;
    EXPECT_FALSE(record.IsFilled()) << "a state length of 0 is not timed";
    record.stateLength = 2;
    EXPECT_TRUE(record.IsFilled());
}

namespace {

class TwoWeights : public IInterpolationRatio {
public:
    // Index 0 alone has ratios; a later index returns false and leaves the array untouched.
    bool GetRatios(uint64_t index, double* ratios) override {
        if (index > 0) return false;
        ratios[0] = 0.25;
        ratios[1] = 0.75;
        return true;
    }
    uint64_t GetNumRatios() override { return 2; }
};

}  // namespace

TEST(IInterpolationRatio, RatioListIsSizedAndFilledByGetRatios) {
    TwoWeights ratio;
    // Starts as five nines, so the comparison below proves both that the list shrinks to 2 entries
    // and that the old values are gone.
    std::vector<double> list(5, 9.0);
    EXPECT_TRUE(ratio.GetRatioList(0, list));
    EXPECT_EQ(list, (std::vector<double>{0.25, 0.75}));
    EXPECT_FALSE(ratio.GetRatioList(1, list));
}

TEST(PdfInfo, ClearEmptiesTheContextsAndTheState) {
    PdfInfo info;
    info.contexts.Add("a");
    info.stateIndex = 3;
    info.Clear();
    EXPECT_EQ(info.contexts.GetCount(), 0u);
    EXPECT_EQ(info.stateIndex, 0u);
}
