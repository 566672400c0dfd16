/*
 * Runs small matrices of coefficient frames through MlsaCheck and inspects the block it fills. A
 * frame within the limit has to come out bit-equal, and one beyond it has to equal what a directly
 * built stability check in scaling mode makes of it. Order 4 means five coefficients per frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/dsp/MlsaDigitalFilterStabilityCheck.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/vocoder/MlsaCheck.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;

TEST(MlsaCheck, LeavesStableFramesAndScalesUnstableOnesToTheLimit) {
    const std::vector<double> stable{1.0, 0.5, -0.2, 0.1, 0.0};
    const std::vector<double> unstable{1.0, 5.0, -4.0, 3.0, -2.0};
    MatrixParameterReader<double> source(MakeMatrix<double>({stable, unstable}));
    MlsaCheck check(&source, 4, 0.55);
    GeneratedParameters<double> block(2, 5);
    ASSERT_EQ(check.Read(2, block), 2u);
    EXPECT_EQ(std::vector<double>(block.GetVector(0), block.GetVector(0) + 5), stable);

    MlsaDigitalFilterStabilityCheck reference(4, 0.55, 6.0, 256, MlsaDigitalFilterStabilityCheck::kScaling);
    std::vector<double> expected;
    bool isStable = true;
    double maximum = 0.0;
    ASSERT_TRUE(reference.Run(unstable, &expected, &isStable, &maximum));
    ASSERT_FALSE(isStable);
    const std::vector<double> scaled(block.GetVector(1), block.GetVector(1) + 5);
    EXPECT_EQ(scaled, expected);
    // Measuring the scaled frame again shows that scaling stops at the limit of 6.0 and doesn't
    // shrink the frame further.
    ASSERT_TRUE(reference.Run(scaled, nullptr, &isStable, &maximum));
    EXPECT_NEAR(maximum, 6.0, 1e-9);
}

// Three values per frame don't fit order 4, which needs five, so even these large coefficients
// come through unscaled.
TEST(MlsaCheck, PassesBlocksOfAnotherDimensionUnchanged) {
    const std::vector<double> frame{1.0, 5.0, -4.0};
    MatrixParameterReader<double> source(MakeMatrix<double>({frame}));
    MlsaCheck check(&source, 4, 0.55);
    GeneratedParameters<double> block(1, 3);
    ASSERT_EQ(check.Read(1, block), 1u);
    EXPECT_EQ(std::vector<double>(block.GetVector(0), block.GetVector(0) + 3), frame);
}
