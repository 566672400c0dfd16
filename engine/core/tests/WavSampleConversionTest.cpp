/*
 * Checks the conversion of samples on the 16-bit scale, given as doubles, to three stored formats.
 */
#include "engine/core/WavSampleConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace nwsinger2;

// NaN must give 0 and large values the nearest limit, because converting either straight to an
// integer is undefined in C++.
TEST(WavSampleConversion, Pcm16RoundsHalvesAwayFromZeroAndClips) {
    const struct {
        double sample;
        int16_t stored;
    } cases[] = {
        {32767.5, 32767}, {-32768.7, -32768}, {2.5, 3},       {-2.5, -3},        {0.49, 0},
        {1e9, 32767},     {-1e9, -32768},     {32767, 32767}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToPcm16Sample(c.sample), c.stored) << c.sample;
}

// Scaling turns 100 into 25600, or 0x6400, and 0.5 / 256 into 0.5, which rounds to 1.
TEST(WavSampleConversion, Pcm24ScalesBy256RoundsAndClips) {
    const struct {
        double sample;
        int32_t stored;
    } cases[] = {
        {100.0, 0x006400}, {-1.0, -256},     {40000.0, 8388607}, {-40000.0, -8388608},
        {0.5 / 256, 1},    {-0.5 / 256, -1}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToPcm24Sample(c.sample), c.stored) << c.sample;
}

// The divisor is 32768, so 16384 gives 0.5 and -32768 exactly -1.
TEST(WavSampleConversion, FloatScalesToUnitRangeAndClips) {
    const struct {
        double sample;
        float stored;
    } cases[] = {{16384.0, 0.5f}, {-40000.0, -1.0f}, {40000.0, 1.0f}, {-32768.0, -1.0f}, {0.0, 0.0f}};
    for (const auto& c : cases) EXPECT_EQ(ToFloat32Sample(c.sample), c.stored) << c.sample;
}
