#include "app/songedits/TimingSpacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cantelo {

namespace TimingSpacing {

namespace {

constexpr double kMinimumSpacing = 0.005;
constexpr double kSpacingTolerance = 1e-10;

double LowerBound(const std::vector<double>& timing, size_t i, double gap) {
    return i == 0 ? gap : timing[i - 1] + gap - kSpacingTolerance;
}

// The gap a value needs from the one before it: 5 ms, or less where the engine's own
// timing leaves less (the consonants of a note at time 0 share the song's first frame).
double GapAt(const std::vector<double>& defaults, size_t i) {
    if (i >= defaults.size()) return kMinimumSpacing;
    const double own = i == 0 ? defaults[0] : defaults[i] - defaults[i - 1];
    return std::clamp(own, 0.0, kMinimumSpacing);
}

}  // namespace

bool IsSpaced(const std::vector<double>& timing, const std::vector<double>& defaults) {
    for (size_t i = 0; i < timing.size(); ++i)
        if (!(timing[i] >= LowerBound(timing, i, GapAt(defaults, i)))) return false;
    return true;
}

bool SnapAndSpace(std::vector<double>& timing, const std::vector<double>& defaults) {
    const size_t common = std::min(timing.size(), defaults.size());
    for (size_t i = 0; i < common; ++i)
        if (std::abs(timing[i] - defaults[i]) <= kMinimumSpacing) timing[i] = defaults[i];

    size_t i = 0;
    while (i < timing.size()) {
        const double gap = GapAt(defaults, i);
        if (timing[i] >= LowerBound(timing, i, gap)) {
            ++i;
            continue;
        }
        if (i >= defaults.size() || LowerBound(defaults, i, gap) > defaults[i]) return false;
        if (timing[i] > defaults[i]) {
            if (i == 0) return false;
            timing[i - 1] = timing[i] - gap;
            --i;
        } else {
            timing[i] = i == 0 ? gap : timing[i - 1] + gap;
        }
    }
    return true;
}

}  // namespace TimingSpacing

}  // namespace cantelo
