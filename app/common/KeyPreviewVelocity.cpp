#include "app/common/KeyPreviewVelocity.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFifthsOffset = 7;
constexpr int kKeysPerMode = 15;
constexpr int kCodes = 2 * kKeysPerMode;
constexpr float kVelocitySteps = 127.0f;

}  // namespace

float KeyPreviewVelocity(int fifths, bool minor) {
    const int code = std::clamp(fifths, -kFifthsOffset, kFifthsOffset) + kFifthsOffset + (minor ? kKeysPerMode : 0);
    return static_cast<float>(code + 1) / kVelocitySteps;
}

bool DecodeKeyPreviewVelocity(float velocity, int& fifths, bool& minor) {
    const long code = std::lround(velocity * kVelocitySteps) - 1;
    fifths = 0;
    minor = false;
    if (!std::isfinite(velocity) || code < 0 || code >= kCodes) return false;
    minor = code >= kKeysPerMode;
    fifths = static_cast<int>(code % kKeysPerMode) - kFifthsOffset;
    return true;
}
