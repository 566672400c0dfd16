/*
 * Checks two generators of frame codes. ConstCodeGenerator hands out one fixed code whatever the
 * position, while CodeGenerator keeps several codes and sums them per frame with the ratios a
 * RatioTable supplies. The tests drive them through Open, Seek, Read and Close and compare the
 * output block, the position and the error text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/CodeGenerator.h"
#include "engine/synthesizer/ConstCodeGenerator.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::Frames;
using nwsinger2::testing::RatioTable;
using nwsinger2::testing::ReadFrames;

namespace {

}  // namespace

TEST(ConstCodeGenerator, RepeatsItsCodeForeverFromAnyPosition) {
    LabelHolder holder;
    const ContextLabel label = ContextLabel::OfNames({"a"});
    holder.SetLabel(&label);
    ConstCodeGenerator generator(&holder, 3, {1.0, 0.0, 0.5});
    EXPECT_EQ(generator.GetLabel(), &label);
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(ReadFrames(generator, 2, 3), (Frames{{1.0, 0.0, 0.5}, {1.0, 0.0, 0.5}}));
    // No end is reached: the seek is taken as asked, the next 1000 frames come in full, and the
    // position stays at 101000 until Close sets it back to 0.
    EXPECT_EQ(generator.Seek(100000, FROM_BEGIN), 100000);
    EXPECT_EQ(ReadFrames(generator, 1000, 3).size(), 1000u);
    EXPECT_EQ(generator.GetPosition(), 101000u);
    generator.Close();
    EXPECT_EQ(generator.GetPosition(), 0u);
}

TEST(ConstCodeGenerator, RefusesACodeOfAnotherLength) {
    EXPECT_EQ(ErrorOf([] {
                  ConstCodeGenerator(nullptr, 3, {1.0, 2.0});
              }),
              "Constructor failed. Digit of code is different from dimension.");
}

TEST(CodeGenerator, MixesTheCodesWithEachFramesRatios) {
    LabelHolder holder;
    RatioTable ratios(2, {{1.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}, {0.25, 0.25}});
    CodeGenerator generator(&holder, &ratios, 2);
    ASSERT_TRUE(generator.SetCode(0, {2.0, 4.0}));
    // One value for a dimension of two: the second counts as 0, so frame 1 gives 0.5 * 4 + 0.5 * 0
    // = 2 there.
    ASSERT_TRUE(generator.SetCode(1, {6.0}));
    ASSERT_TRUE(generator.Open());
    // Values past the code dimension are left as they were.
    GeneratedParameters<double> block(4, 3);
    for (uint64_t f = 0; f < 4; ++f) block.GetVector(f)[2] = 7.0;
    ASSERT_EQ(generator.Read(4, block), 4u);
    // Ratios are used as given, not normalised: frame 3 gives 0.25 * 2 + 0.25 * 6 = 2, not the
    // mean 4.
    const Frames expected{{2.0, 4.0, 7.0}, {4.0, 2.0, 7.0}, {6.0, 0.0, 7.0}, {2.0, 1.0, 7.0}};
    for (uint64_t f = 0; f < 4; ++f) {
        EXPECT_EQ(std::vector<double>(block.GetVector(f), block.GetVector(f) + 3), expected[f]) << f;
    }
    generator.Seek(2, FROM_BEGIN);
    EXPECT_EQ(ReadFrames(generator, 1, 2), (Frames{{6.0, 0.0}}));
}

TEST(CodeGenerator, SetCodeRefusesUnknownIndicesAndLongCodesKeepingTheOldOne) {
    RatioTable ratios(2, {{1.0, 0.0}});
    CodeGenerator generator(nullptr, &ratios, 2);
    ASSERT_TRUE(generator.SetCode(0, {1.0, 2.0}));
    EXPECT_FALSE(generator.SetCode(0, {1.0, 2.0, 3.0}));
    EXPECT_FALSE(generator.SetCode(2, {1.0}));
    EXPECT_EQ(ReadFrames(generator, 1, 2), (Frames{{1.0, 2.0}}));
}

TEST(CodeGenerator, AFrameWithoutRatiosFailsTheRead) {
    RatioTable ratios(1, {{1.0}, {1.0}});
    CodeGenerator generator(nullptr, &ratios, 1);
    generator.SetCode(0, {3.0});
    GeneratedParameters<double> block(3, 1);
    EXPECT_EQ(ErrorOf([&] { generator.Read(3, block); }), "Failed to get interpolation ratio.");
    // The table covers frames 0 and 1, so frame 2 raises the error after the earlier frames were
    // already written to the block.
    EXPECT_EQ(block.GetVector(1)[0], 3.0);
}
