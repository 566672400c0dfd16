#include "engine/vocoder/RandomGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nwsinger2;

namespace {

template <typename Generator>
std::vector<double> Draw(Generator& generator, int count) {
    std::vector<double> values(count);
    for (double& v : values) v = generator.Next();
    return values;
}

}  // namespace

TEST(GaussianRandomGenerator, ReproducesThePolarMethodOverTheClassicGenerator) {
    // Worked out independently from seed 1: x' = x * 1103515245 + 12345,
    // u = ((x' >> 16) & 0x7fff) / 32767, pairs accepted when 0 < r1^2 + r2^2 <= 1.
    const double expected[] = {0.056183875494638796, -1.3134912410743287, -1.9127111879231924,   0.3451451573455216,
                               0.7376944217128044,   -0.9979720279852764, -0.014935185837953661, -1.0709355559313967};
    GaussianRandomGenerator generator;
    for (double value : expected) EXPECT_DOUBLE_EQ(generator.Next(), value);
}

TEST(GaussianRandomGenerator, FreshAndResetSourcesRepeatTheirSequence) {
    GaussianRandomGenerator a, b;
    const std::vector<double> first = Draw(a, 1001);
    EXPECT_EQ(Draw(b, 1001), first);
    a.Reset();
    EXPECT_EQ(Draw(a, 1001), first) << "reset in the middle of a pair";
}

TEST(GaussianRandomGenerator, HasUnitVariance) {
    GaussianRandomGenerator generator;
    const int count = 200000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < count; ++i) {
        const double v = generator.Next();
        sum += v;
        squares += v * v;
    }
    EXPECT_NEAR(sum / count, 0.0, 0.01);
    EXPECT_NEAR(squares / count, 1.0, 0.02);
}

TEST(SequenceRandomGenerator, ReproducesTheShiftRegisterSequence) {
    // From 0x55555555: the output is bit 1, the new top bit is bit 29 xor bit 1.
    const std::vector<double> expected = {-1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1,  -1, 1,  -1, 1,  -1, 1, -1, 1,
                                          -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, -1, -1, -1, 1,  -1, 1,  1, 1,  1};
    SequenceRandomGenerator generator;
    EXPECT_EQ(Draw(generator, 40), expected);
    generator.Reset();
    EXPECT_EQ(Draw(generator, 40), expected);
}

TEST(SequenceRandomGenerator, GivesOnlyPlusAndMinusOne) {
    SequenceRandomGenerator generator;
    int plus = 0;
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        const double v = generator.Next();
        ASSERT_TRUE(v == 1.0 || v == -1.0);
        plus += v > 0;
    }
    EXPECT_NEAR(static_cast<double>(plus) / count, 0.5, 0.01);
}
