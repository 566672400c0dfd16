/*
 * Packs a key signature into one of 30 velocity steps and unpacks it again; both directions share
 * the constants below, which keeps them inverse.
 */
#include "app/common/KeyPreviewVelocity.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

namespace {

constexpr int kFifthsOffset = 7;
constexpr int kKeysPerMode = 15;
constexpr int kCodes = 2 * kKeysPerMode;
constexpr float kVelocitySteps = 127.0f;

}  // namespace

float KeyPreviewVelocity(int fifths, bool minor) {
    // Three sharps minor gives 3 + 7 + 15 = 25, sent as 26 / 127. Fifths beyond seven either way
    // are clamped, so they can't spill into the other mode.
    const int code = std::clamp(fifths, -kFifthsOffset, kFifthsOffset) + kFifthsOffset + (minor ? kKeysPerMode : 0);
    return static_cast<float>(code + 1) / kVelocitySteps;
}

bool DecodeKeyPreviewVelocity(float velocity, int& fifths, bool& minor) {
    fifths = 0;
    minor = false;
    // Out-of-range values are no code; checked before rounding, which has no result for them.
    if (!std::isfinite(velocity) || std::fabs(velocity) > 1.0f) return false;
    // Rounding absorbs the float error of the division; velocity 0 becomes -1 and is refused.
    const long code = std::lround(velocity * kVelocitySteps) - 1;
    if (code < 0 || code >= kCodes) return false;
    minor = code >= kKeysPerMode;
    fifths = static_cast<int>(code % kKeysPerMode) - kFifthsOffset;
    return true;
}

}  // namespace cantelo
