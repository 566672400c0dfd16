/*
 * Converts a log ratio to hertz and rounds to tenths by scaling up, rounding and scaling back
 * down.
 */
#include "app/editorstate/TuningPitch.h"

#include <cmath>

namespace cantelo {

namespace SingerConstants {

double TuningPitchFromLog(double logRatio) {
    constexpr double kConcertPitch = 440.0;
    constexpr double kTenthsPerHertz = 10.0;
    return std::round(std::exp(logRatio) * kConcertPitch * kTenthsPerHertz) / kTenthsPerHertz;
}

}  // namespace SingerConstants

}  // namespace cantelo
