#include "engine/vocoder/NoiseAndSineLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/vocoder/NoiseAndSineKernels.h"

using namespace nwsinger2;

namespace {

struct Width {
    const char* name;
    NoiseAndSineLanes lanes;
};

// The wider builds this processor can run, each to be checked against the
// plain SSE2 one.
std::vector<Width> WiderBuilds() {
    std::vector<Width> widths;
    if (__builtin_cpu_supports("avx2")) widths.push_back({"AVX2", Avx2NoiseAndSineLanes()});
    if (__builtin_cpu_supports("avx512f")) widths.push_back({"AVX-512", Avx512NoiseAndSineLanes()});
    return widths;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

constexpr uint32_t kAttempts = 128;

// Draw pairs from the classic generator, with some placed by hand: the
// corners and points just outside the circle (all rejected) and a pair next
// to its centre (the largest factor).
void FillDraws(uint32_t seed, std::vector<int32_t>& first, std::vector<int32_t>& second) {
    first.resize(kAttempts);
    second.resize(kAttempts);
    for (uint32_t j = 0; j < kAttempts; ++j) {
        seed = seed * 1103515245u + 12345u;
        first[j] = static_cast<int32_t>((seed >> 16) & 0x7fff);
        seed = seed * 1103515245u + 12345u;
        second[j] = static_cast<int32_t>((seed >> 16) & 0x7fff);
    }
    const int32_t edges[][2] = {{0, 0}, {32767, 32767}, {0, 16383}, {16384, 32767}, {16383, 16384}};
    for (uint32_t e = 0; e < std::size(edges); ++e) {
        first[3 * e] = edges[e][0];
        second[3 * e] = edges[e][1];
    }
}

std::vector<double> Gaussians(const NoiseAndSineLanes& lanes, const std::vector<int32_t>& first,
                              const std::vector<int32_t>& second) {
    std::vector<double> out(noisesine::PolarBatchRoom(kAttempts), -99.0);
    out.resize(lanes.polarGaussians(first.data(), second.data(), kAttempts, out.data()));
    return out;
}

struct Glide {
    double start, f0, slope;
    uint64_t period;
    const char* what;
};

constexpr Glide kGlides[] = {
    {0.0, 220.0, 0.0, 240, "a steady pitch from phase 0"},
    {12345.678, 440.0, 0.5, 240, "a rising pitch far into a song"},
    {3.0, 800.0, -1.25, 241, "a falling pitch, a frame of odd length"},
    {1.0, 60.0, 0.0, 7, "a frame shorter than a register"},
    {2.5e5, 1500.0, 3.0, 480, "a high pitch over a long frame"},
};

constexpr double kStep = 6.283185307179586 / 48000.0;

std::vector<double> Sines(const NoiseAndSineLanes& lanes, const Glide& glide) {
    std::vector<double> sines(noisesine::SineRoom(glide.period), -99.0);
    lanes.voicedSines(std::atan2(std::sin(glide.start), std::cos(glide.start)), glide.f0, glide.slope, kStep,
                      glide.period, sines.data());
    sines.resize(glide.period);
    return sines;
}

}  // namespace

TEST(NoiseAndSineLanes, PolarBatchesKeepTheCirclesPairsInOrder) {
    std::vector<int32_t> first, second;
    FillDraws(7, first, second);
    const std::vector<double> got = Gaussians(Sse2NoiseAndSineLanes(), first, second);
    std::vector<double> expected;
    for (uint32_t j = 0; j < kAttempts; ++j) {
        const double r1 = 2.0 * (first[j] / 32767.0) - 1.0, r2 = 2.0 * (second[j] / 32767.0) - 1.0;
        const double s = r1 * r1 + r2 * r2;
        if (s > 1.0 || s == 0.0) continue;
        const double factor = std::sqrt(-2.0 * std::log(s) / s);
        expected.push_back(r1 * factor);
        expected.push_back(r2 * factor);
    }
    ASSERT_EQ(got.size(), expected.size());
    // Only the logarithm may differ from the C library's, in the last place or two.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 4e-16 * std::fabs(expected[i])) << i;
}

TEST(NoiseAndSineLanes, EveryWidthGivesThePlainBuildsNoiseToTheBit) {
    const NoiseAndSineLanes plain = Sse2NoiseAndSineLanes();
    const std::vector<Width> widths = WiderBuilds();
    if (widths.empty()) GTEST_SKIP() << "this processor has no wider registers";
    for (uint32_t seed : {1u, 7u, 123456789u, 0xffffffffu}) {
        std::vector<int32_t> first, second;
        FillDraws(seed, first, second);
        const std::vector<double> expected = Gaussians(plain, first, second);
        for (const Width& width : widths)
            EXPECT_TRUE(SameBits(Gaussians(width.lanes, first, second), expected)) << width.name << " seed " << seed;
    }
}

TEST(NoiseAndSineLanes, SinesFollowTheGlidingPhase) {
    for (const Glide& glide : kGlides) {
        const std::vector<double> got = Sines(Sse2NoiseAndSineLanes(), glide);
        for (uint64_t l = 0; l < glide.period; ++l) {
            const long double offset =
                kStep * (l * static_cast<long double>(glide.f0) + glide.slope * (l * (l - 1.0L) / 2.0L));
            EXPECT_NEAR(got[l], static_cast<double>(std::sin(glide.start + offset)), 1e-12) << glide.what << " " << l;
        }
    }
}

TEST(NoiseAndSineLanes, EveryWidthGivesThePlainBuildsSinesToTheBit) {
    const std::vector<Width> widths = WiderBuilds();
    if (widths.empty()) GTEST_SKIP() << "this processor has no wider registers";
    for (const Glide& glide : kGlides) {
        const std::vector<double> expected = Sines(Sse2NoiseAndSineLanes(), glide);
        for (const Width& width : widths)
            EXPECT_TRUE(SameBits(Sines(width.lanes, glide), expected)) << width.name << ": " << glide.what;
    }
}
