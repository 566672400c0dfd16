#include "app/songedits/TimingSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace TimingSpacing {

namespace {

constexpr double kMinimumSpacing = 0.005;
constexpr double kSpacingTolerance = 1e-10;

double LowerBound(const std::vector<double>& timing, size_t i) {
    return i == 0 ? kMinimumSpacing : timing[i - 1] + kMinimumSpacing - kSpacingTolerance;
}

}  // namespace

bool IsSpaced(const std::vector<double>& timing) {
    for (size_t i = 0; i < timing.size(); ++i)
        if (!(timing[i] >= LowerBound(timing, i))) return false;
    return true;
}

bool SnapAndSpace(std::vector<double>& timing, const std::vector<double>& defaults) {
    const size_t common = std::min(timing.size(), defaults.size());
    for (size_t i = 0; i < common; ++i)
        if (std::abs(timing[i] - defaults[i]) <= kMinimumSpacing) timing[i] = defaults[i];

    size_t i = 0;
    while (i < timing.size()) {
        if (timing[i] >= LowerBound(timing, i)) {
            ++i;
            continue;
        }
        if (i >= defaults.size() || LowerBound(defaults, i) > defaults[i]) return false;
        if (timing[i] > defaults[i]) {
            if (i == 0) return false;
            timing[i - 1] = timing[i] - kMinimumSpacing;
            --i;
        } else {
            timing[i] = i == 0 ? kMinimumSpacing : timing[i - 1] + kMinimumSpacing;
        }
    }
    return true;
}

}  // namespace TimingSpacing
