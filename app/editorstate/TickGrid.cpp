/*
 * Snaps values to a tick step and joins tick ranges in place.
 */
#include "app/editorstate/TickGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cantelo {

namespace SingerConstants {

int QuantizeValue(double value, double step) {
    if (step == 0.0) step = 1.0;
    const double quantized = std::round(value / step) * step;
    // A value beyond the int range (or not a number) has no int to convert to.
    if (std::isnan(quantized)) return 0;
    // Clamped before the cast, because converting a double outside the int range is undefined.
    constexpr double kLowest = std::numeric_limits<int>::lowest();
    constexpr double kHighest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(quantized, kLowest, kHighest));
}

void MergeTickRanges(std::vector<TickRange>& ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const TickRange& a, const TickRange& b) { return a.first < b.first; });
    size_t i = 1;
    while (i < ranges.size()) {
        TickRange& previous = ranges[i - 1];
        const TickRange& current = ranges[i];
        if (previous.second < current.first || current.second < previous.first) {
            ++i;
            continue;
        }
        // The index stays where it is after a merge, so the widened range is compared with its
        // next neighbour: {0, 10}, {8, 31}, {30, 35} become {0, 31}, then {0, 35}.
        previous = {std::min(previous.first, current.first), std::max(previous.second, current.second)};
        ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace SingerConstants

}  // namespace cantelo
