/*
 * Measures the two-lane SSE2 log, exp, sine and cosine against the standard library, on large
 * seeded samples plus hand-picked edge values. RunLanes sends each input through both lanes,
 * demands identical bits and hands back one result per input; the tests keep the worst distance
 * and check it after the loop. Log and exp are measured in units in the last place, sine and
 * cosine by absolute error, because close to their zeros a tiny absolute error spans a great many
 * such units.
 */
#include "engine/dsp/Sse2Math.h"

#include "engine/dsp/LaneMath.h"
#include "engine/dsp/Sse2Lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace nwsinger2;

namespace {

// Units in the last place between two finite doubles of the same sign.
int64_t UlpsApart(double a, double b) {
    // Read as integers, the bits of doubles of one sign are ordered by magnitude and neighbours
    // differ by 1, so 1.0 and the next double above it are 1 apart. With mixed signs the
    // difference means nothing and can overflow.
    int64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x > y ? x - y : y - x;
}

// Runs both lanes (each value once in each lane) and returns what they gave.
template <typename Function>
std::vector<double> RunLanes(const Function& function, const std::vector<double>& inputs) {
    std::vector<double> out(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The other lane carries the next input, wrapping round at the end, so that a mix-up
        // between lanes shows: of three inputs, the last is paired with the first.
        const double other = inputs[(i + 1) % inputs.size()];
        double low[2], high[2];
        // _mm_set_pd takes the high lane first, so inputs[i] is in lane 0 here and in lane 1 in
        // the next call.
        _mm_storeu_pd(low, function(_mm_set_pd(other, inputs[i])));
        _mm_storeu_pd(high, function(_mm_set_pd(inputs[i], other)));
        // Comparing bytes lets identical NaNs match and tells 0.0 from -0.0, neither of which ==
        // would do.
        EXPECT_EQ(std::memcmp(&low[0], &high[1], sizeof(double)), 0) << "lanes differ at " << inputs[i];
        out[i] = low[0];
    }
    return out;
}

std::vector<double> Uniform(double low, double high, int count, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> distribution(low, high);
    std::vector<double> values(count);
    for (double& v : values) v = distribution(generator);
    return values;
}

// Logarithmically spread over [low, high], both positive.
std::vector<double> Spread(double low, double high, int count, unsigned seed) {
    // Drawing the logarithm uniformly gives each decade an equal share; a plain uniform draw up to
    // 1e300 would practically never yield a value below 1e290.
    std::vector<double> values = Uniform(std::log(low), std::log(high), count, seed);
    for (double& v : values) v = std::exp(v);
    return values;
}

}  // namespace

TEST(Sse2Math, LogIsWithinTwoUlpsOfTheLibraryOverNormalNumbers) {
    std::vector<double> inputs = Spread(1e-300, 1e300, 200000, 1);
    // The logarithm crosses zero at 1, where a small absolute error is a large relative one, so
    // this stretch gets as many samples as the whole range.
    const std::vector<double> nearOne = Uniform(0.7, 1.5, 200000, 2);
    inputs.insert(inputs.end(), nearOne.begin(), nearOne.end());
    inputs.insert(inputs.end(), {1.0, 2.0, 0.5, std::sqrt(2.0), std::nextafter(std::sqrt(2.0), 2.0),
                                 std::numeric_limits<double>::min(), std::numeric_limits<double>::max()});
    const std::vector<double> got = RunLanes([](__m128d x) { return sse2math::Log(x); }, inputs);
    int64_t worst = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const double expected = std::log(inputs[i]);
        // Distances from zero count every tiny double in between, so the input 1.0 is checked for
        // a zero result instead.
        if (expected == 0.0) {
            EXPECT_EQ(got[i], 0.0);
            continue;
        }
        worst = std::max(worst, UlpsApart(got[i], expected));
    }
    EXPECT_LE(worst, 2);
}

TEST(Sse2Math, ExpIsWithinTwoUlpsOfTheLibraryAndHeldToItsRange) {
    // exp(708) is about 3e307 and exp(-708) about 3e-308, both still normal doubles; exp(710)
    // would overflow and exp(-709) would be subnormal.
    std::vector<double> inputs = Uniform(-708.0, 708.0, 200000, 3);
    const std::vector<double> small = Uniform(-2.0, 2.0, 200000, 4);
    inputs.insert(inputs.end(), small.begin(), small.end());
    inputs.insert(inputs.end(), {0.0, -0.0, 1.0, -1.0, 708.0, -708.0, 0.5 * std::log(2.0)});
    const std::vector<double> got = RunLanes([](__m128d x) { return sse2math::Exp(x); }, inputs);
    int64_t worst = 0;
    for (size_t i = 0; i < inputs.size(); ++i) worst = std::max(worst, UlpsApart(got[i], std::exp(inputs[i])));
    EXPECT_LE(worst, 2);

    const std::vector<double> beyond = RunLanes([](__m128d x) { return sse2math::Exp(x); },
                                                {1000.0, -1000.0, std::numeric_limits<double>::infinity(),
                                                 std::numeric_limits<double>::quiet_NaN()});
    // Inputs past the range are held to its ends: 1000 gives what 708 gives, not infinity, and
    // -1000 gives what -708 gives, not zero.
    EXPECT_LE(UlpsApart(beyond[0], std::exp(708.0)), 2);
    EXPECT_LE(UlpsApart(beyond[1], std::exp(-708.0)), 2);
    EXPECT_EQ(beyond[2], beyond[0]);
    // A clamp can lose a NaN, since the SSE min and max return their second operand when either
    // one is NaN; the operand order decides.
    EXPECT_TRUE(std::isnan(beyond[3]));
}

TEST(Sse2Math, SineAndCosineAreWithinTwoUlpsOfOneOfTheLibrary) {
    std::vector<double> inputs = Uniform(-1000.0, 1000.0, 200000, 5);
    const std::vector<double> small = Uniform(-4.0, 4.0, 200000, 6);
    inputs.insert(inputs.end(), small.begin(), small.end());
    inputs.insert(inputs.end(), {0.0, M_PI / 4, M_PI / 2, M_PI, 3 * M_PI / 2, 2 * M_PI, 1e5});
    // Epsilon is the spacing of doubles just above 1, about 2.2e-16, so the bound is an absolute
    // error of about 4.4e-16.
    const double ulpOfOne = std::numeric_limits<double>::epsilon();
    double worstSine = 0.0, worstCosine = 0.0;
    // RunLanes takes one result per call, so SinCos runs over the inputs twice, handing back the
    // sine first and the cosine second.
    for (int which = 0; which < 2; ++which) {
        const std::vector<double> got = RunLanes(
            [which](__m128d x) {
                __m128d sine, cosine;
                sse2math::SinCos(x, sine, cosine);
                return which == 0 ? sine : cosine;
            },
            inputs);
        for (size_t i = 0; i < inputs.size(); ++i) {
            const double expected = which == 0 ? std::sin(inputs[i]) : std::cos(inputs[i]);
            double& worst = which == 0 ? worstSine : worstCosine;
            worst = std::max(worst, std::fabs(got[i] - expected));
        }
    }
    EXPECT_LE(worstSine, 2 * ulpOfOne);
    EXPECT_LE(worstCosine, 2 * ulpOfOne);
}

TEST(Sse2Math, SineAloneIsWithinTwoUlpsOfOneOfTheLibrary) {
    // The range reaches 2^20 - 1 on both sides, far wider than the 1000 used for SinCos above.
    std::vector<double> inputs = Uniform(-1048575.0, 1048575.0, 200000, 7);
    const std::vector<double> small = Uniform(-4.0, 4.0, 200000, 8);
    inputs.insert(inputs.end(), small.begin(), small.end());
    inputs.insert(inputs.end(), {0.0, -0.0, M_PI / 2, M_PI, -M_PI, 3 * M_PI / 2, 2 * M_PI, 1e5, -1048575.0});
    const std::vector<double> got = RunLanes([](__m128d x) { return lanemath::Sin<Sse2Lanes>(x); }, inputs);
    double worst = 0.0;
    for (size_t i = 0; i < inputs.size(); ++i) worst = std::max(worst, std::fabs(got[i] - std::sin(inputs[i])));
    EXPECT_LE(worst, 2 * std::numeric_limits<double>::epsilon());
}
