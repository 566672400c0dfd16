/*
 * Redistributes a list of mix ratios after one of them was moved, working on a copy.
 */
#include "app/editorstate/MixRatios.h"

#include <algorithm>

namespace cantelo {

namespace {

double ClampToUnit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

namespace SingerConstants {

std::vector<double> RebalanceRatios(const std::vector<double>& ratios, int index, double value) {
    std::vector<double> result = ratios;
    if (index < 0 || static_cast<size_t>(index) >= ratios.size()) return result;
    const size_t moved = static_cast<size_t>(index);
    if (ratios.size() == 1) {
        result[0] = 1.0;
        return result;
    }
    const double kept = ClampToUnit(value);
    result[moved] = kept;
    double othersSum = 0.0;
    for (size_t j = 0; j < ratios.size(); ++j) {
        if (j != moved) othersSum += ratios[j];
    }
    const double left = 1.0 - kept;
    const double evenShare = left / static_cast<double>(ratios.size() - 1);
    double total = kept;
    for (size_t j = 0; j < ratios.size(); ++j) {
        if (j == moved) continue;
        // With 0.5, 0.3, 0.2 and the first moved to 0.6, 0.4 is left: 0.3 / 0.5 * 0.4 = 0.24 and
        // 0.2 / 0.5 * 0.4 = 0.16. The test on othersSum also avoids dividing by zero.
        result[j] = ClampToUnit(othersSum > 0.0 ? ratios[j] / othersSum * left : evenShare);
        total += result[j];
    }
    // The moved ratio must keep its exact value, so index 1 takes the rounding when index 0 was
    // moved.
    const size_t absorber = moved == 0 ? 1 : 0;
    result[absorber] = ClampToUnit(result[absorber] + (1.0 - total));
    return result;
}

}  // namespace SingerConstants

}  // namespace cantelo
