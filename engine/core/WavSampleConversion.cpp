#include "engine/core/WavSampleConversion.h"

#include <cmath>

namespace nwsinger2 {

namespace {

constexpr double kPcm16Max = 32767.0;
constexpr double kPcm16Min = -32768.0;
constexpr double kPcm24Max = 8388607.0;
constexpr double kPcm24Min = -8388608.0;
// From the 16-bit scale to the 24-bit scale and to the float scale.
constexpr double kPcm24PerPcm16 = 256.0;
constexpr double kFloatPerPcm16 = 1.0 / 32768.0;

// A NaN has no integer value; converting one would be undefined, so it
// becomes silence.
double ClipAndRound(double value, double lowest, double highest) {
    if (std::isnan(value)) return 0.0;
    if (value > highest) return highest;
    if (value < lowest) return lowest;
    return std::round(value);
}

}  // namespace

int16_t ToPcm16Sample(double sample) {
    return static_cast<int16_t>(ClipAndRound(sample, kPcm16Min, kPcm16Max));
}

int32_t ToPcm24Sample(double sample) {
    return static_cast<int32_t>(ClipAndRound(sample * kPcm24PerPcm16, kPcm24Min, kPcm24Max));
}

float ToFloat32Sample(double sample) {
    const double scaled = sample * kFloatPerPcm16;
    if (scaled > 1.0) return 1.0f;
    if (scaled < -1.0) return -1.0f;
    return static_cast<float>(scaled);
}

}  // namespace nwsinger2
