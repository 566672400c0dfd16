#include "engine/vocoder/RandomGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace nwsinger2;

namespace {

template <typename Generator>
std::vector<double> Draw(Generator& generator, int count) {
    std::vector<double> values(count);
    for (double& v : values) v = generator.Next();
    return values;
}

// The polar method one value at a time with the C library's logarithm, as
// the generator made its values before it made them in batches.
class OneAtATimeGaussian {
public:
    double Next() {
        if (haveSecond_) {
            haveSecond_ = false;
            return r2_ * s_;
        }
        haveSecond_ = true;
        do {
            r1_ = 2.0 * Uniform() - 1.0;
            r2_ = 2.0 * Uniform() - 1.0;
            s_ = r1_ * r1_ + r2_ * r2_;
        } while (s_ > 1.0 || s_ == 0.0);
        s_ = std::sqrt(-2.0 * std::log(s_) / s_);
        return r1_ * s_;
    }

private:
    double Uniform() {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<double>((seed_ >> 16) & 0x7fff) / 32767.0;
    }

    bool haveSecond_ = false;
    uint32_t seed_ = 1;
    double r1_ = 0.0, r2_ = 0.0, s_ = 0.0;
};

int64_t UlpsApart(double a, double b) {
    int64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x > y ? x - y : y - x;
}

}  // namespace

// Batches keep every step of the method but the logarithm, which may differ
// from the C library's in the last place or two: each value stays within
// four units in the last place of the one-at-a-time value, with the same sign.
TEST(GaussianRandomGenerator, MatchesTheOneAtATimeMethodToFourUlps) {
    GaussianRandomGenerator generator;
    OneAtATimeGaussian reference;
    int64_t worst = 0;
    int differing = 0;
    const int count = 2000000;
    for (int i = 0; i < count; ++i) {
        const double got = generator.Next(), expected = reference.Next();
        ASSERT_EQ(std::signbit(got), std::signbit(expected)) << i;
        worst = std::max(worst, UlpsApart(got, expected));
        differing += got != expected;
    }
    EXPECT_LE(worst, 4);
    EXPECT_LT(differing, count / 4) << "most values are the same to the bit";
}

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

TEST(GaussianRandomGenerator, FillingRunsOnFromNextAcrossBatches) {
    GaussianRandomGenerator one, filled;
    const std::vector<double> expected = Draw(one, 3001);
    std::vector<double> got(3001 * 2, -99.0);
    uint64_t done = 0;
    for (uint64_t count : {1, 0, 7, 300, 1000, 1692}) {
        filled.Fill(got.data() + 2 * done, count, 2);
        done += count;
    }
    got[2 * done] = filled.Next();
    ASSERT_EQ(done, 3000u);
    for (uint64_t k = 0; k <= done; ++k) EXPECT_EQ(got[2 * k], expected[k]) << k;
    for (uint64_t k = 0; k <= done; ++k) EXPECT_EQ(got[2 * k + 1], -99.0) << "stride gaps untouched";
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
