/*
 * Checks the noise and sine kernels in two stages. The SSE2 build is first compared with plain
 * scalar formulas, within a small tolerance; the wider builds the processor can run must then
 * match SSE2 to the bit, so the sound does not depend on the machine. Small helpers run one batch
 * or one frame through a given set of kernels and trim the buffer to the values that count. The
 * last test checks how noise, sine and voicing flag are interleaved, for every build including
 * SSE2.
 */
#include "engine/vocoder/NoiseAndSineLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dsp/InstructionSet.h"
#include "engine/vocoder/NoiseAndSineKernels.h"

using namespace nwsinger2;

namespace {

// A set of kernels with the name that failure messages print for it.
struct Width {
    const char* name;
    NoiseAndSineLanes lanes;
};

// The wider builds this processor can run, each to be checked against the
// plain SSE2 one.
std::vector<Width> WiderBuilds() {
    std::vector<Width> widths;
    // The comparison is >= so that a processor whose widest set is AVX-512 has its AVX2 build
    // checked as well. An empty list makes the bit-for-bit tests skip.
    if (WidestInstructionSet() >= InstructionSet::Avx2) widths.push_back({"AVX2", Avx2NoiseAndSineLanes()});
    if (WidestInstructionSet() == InstructionSet::Avx512) widths.push_back({"AVX-512", Avx512NoiseAndSineLanes()});
    return widths;
}

// Reads the bits of both doubles as integers, where neighbouring values of one sign differ by 1:
// 1.0 and the next double above it are 1 apart. The result means nothing for values of opposite
// sign, so the signs are compared separately.
int64_t UlpsApart(double a, double b) {
    int64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x > y ? x - y : y - x;
}

// Comparing bytes is stricter than ==, which would let 0.0 pass for -0.0. The sizes are compared
// first so that memcmp stays inside both buffers.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

constexpr uint32_t kAttempts = 128;

// One batch from seed; the seed after it in `after`.
std::vector<double> Gaussians(const NoiseAndSineLanes& lanes, uint32_t seed, uint32_t& after) {
    // How many pairs survive is known only after the run, so the buffer gets the room the kernel
    // asks for and is then cut to the returned count. The kernel advances the seed in place
    // through `after`.
    std::vector<double> out(noisesine::PolarBatchRoom(kAttempts), -99.0);
    after = seed;
    out.resize(lanes.polarGaussians(after, kAttempts, out.data()));
    return out;
}

// The pitch at sample l is f0 + slope * l, in Hz, and start is the phase in radians at sample 0.
// The third glide thus falls from 800 Hz to 500 Hz at its sample 240.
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

// Radians the phase advances per sample for each Hz of pitch at 48000 samples a second.
constexpr double kStep = 6.283185307179586 / 48000.0;

std::vector<double> Sines(const NoiseAndSineLanes& lanes, const Glide& glide) {
    std::vector<double> sines(noisesine::SineRoom(glide.period), -99.0);
    // The atan2 wraps the start phase into -pi to pi without changing its sine: 12345.678 becomes
    // about -0.781.
    lanes.voicedSines(std::atan2(std::sin(glide.start), std::cos(glide.start)), glide.f0, glide.slope, kStep,
                      glide.period, sines.data());
    sines.resize(glide.period);
    return sines;
}

}  // namespace

TEST(NoiseAndSineLanes, PolarBatchesKeepTheCirclesPairsInOrder) {
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        uint32_t after = 0;
        const std::vector<double> got = Gaussians(Sse2NoiseAndSineLanes(), seed, after);
        std::vector<double> expected;
        uint32_t x = seed;
        // From seed 1 the state becomes 1103527590, whose upper bits give 16838, so the first
        // uniform is about 0.514. The state relies on unsigned 32-bit wraparound.
        const auto uniform = [&x] {
            x = x * 1103515245u + 12345u;
            return static_cast<double>((x >> 16) & 0x7fff) / 32767.0;
        };
        for (uint32_t j = 0; j < kAttempts; ++j) {
            // Both draws are made before the pair is judged, so rejected pairs move the seed on
            // too: 128 attempts always use 256 draws.
            const double r1 = 2.0 * uniform() - 1.0;
            const double r2 = 2.0 * uniform() - 1.0;
            const double s = r1 * r1 + r2 * r2;
            // Points outside the unit circle are dropped, and so is the centre, where the
            // logarithm and the division below have no finite result.
            if (s > 1.0 || s == 0.0) continue;
            const double factor = std::sqrt(-2.0 * std::log(s) / s);
            expected.push_back(r1 * factor);
            expected.push_back(r2 * factor);
        }
        EXPECT_EQ(after, x) << "the seed moves on past the draws used";
        ASSERT_EQ(got.size(), expected.size()) << seed;
        // Only the logarithm may differ from the C library's, in the last
        // place or two: four units in the last place at most, sign kept.
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(std::signbit(got[i]), std::signbit(expected[i])) << seed << " " << i;
            EXPECT_LE(UlpsApart(got[i], expected[i]), 4) << seed << " " << i;
        }
    }
}

TEST(NoiseAndSineLanes, EveryWidthGivesThePlainBuildsNoiseToTheBit) {
    const std::vector<Width> widths = WiderBuilds();
    if (widths.empty()) GTEST_SKIP() << "this processor has no wider registers";
    for (uint32_t seed : {1u, 7u, 123456789u, 0xffffffffu}) {
        uint32_t plainAfter = 0;
        const std::vector<double> expected = Gaussians(Sse2NoiseAndSineLanes(), seed, plainAfter);
        for (const Width& width : widths) {
            uint32_t after = 0;
            EXPECT_TRUE(SameBits(Gaussians(width.lanes, seed, after), expected)) << width.name << " seed " << seed;
            EXPECT_EQ(after, plainAfter) << width.name;
        }
    }
}

TEST(NoiseAndSineLanes, SinesFollowTheGlidingPhase) {
    for (const Glide& glide : kGlides) {
        const std::vector<double> got = Sines(Sse2NoiseAndSineLanes(), glide);
        for (uint64_t l = 0; l < glide.period; ++l) {
            // The phase sums the pitch of all samples before l, and 0 + 1 + ... + (l - 1) is l *
            // (l - 1) / 2: at l = 3 the offset is kStep * (3 * f0 + 3 * slope). Writing 1.0L keeps
            // l - 1 from wrapping round at l = 0.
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

TEST(NoiseAndSineLanes, EveryWidthLaysOutNoiseSineAndVoicingSampleBySample) {
    std::vector<Width> widths = WiderBuilds();
    // With SSE2 in the list this test has something to check on every processor and needs no skip.
    widths.insert(widths.begin(), {"SSE2", Sse2NoiseAndSineLanes()});
    // With registers of eight doubles, 240 fills them exactly, 241 leaves one sample over, and 7
    // and 1 never fill one.
    for (const uint64_t count : {uint64_t{240}, uint64_t{241}, uint64_t{7}, uint64_t{1}}) {
        std::vector<double> noise(count), sines(count);
        for (uint64_t l = 0; l < count; ++l) {
            // Noise is positive, sines are negative and no value repeats, so a swapped or shifted
            // sample shows up.
            noise[l] = 0.5 + static_cast<double>(l);
            sines[l] = -0.25 - static_cast<double>(l);
        }
        for (const bool voiced : {true, false}) {
            for (const Width& width : widths) {
                // The one extra double is a guard that must keep its -99.0.
                std::vector<double> out(3 * count + 1, -99.0);
                // A null sine pointer marks an unvoiced frame, whose sine and voicing slots must
                // be written as 0.0, not left alone.
                width.lanes.writeSamples(noise.data(), voiced ? sines.data() : nullptr, count, out.data());
                for (uint64_t l = 0; l < count; ++l) {
                    EXPECT_EQ(out[3 * l], noise[l]) << width.name << " " << count << " " << l;
                    EXPECT_EQ(out[3 * l + 1], voiced ? sines[l] : 0.0) << width.name << " " << count << " " << l;
                    EXPECT_EQ(out[3 * l + 2], voiced ? 1.0 : 0.0) << width.name << " " << count << " " << l;
                }
                EXPECT_EQ(out[3 * count], -99.0) << width.name << ": nothing written past the frame";
            }
        }
    }
}
