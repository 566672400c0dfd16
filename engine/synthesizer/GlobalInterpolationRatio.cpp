/*
 * Hands out one stored list of ratios whatever index is asked for; the caller's array must have
 * room for GetNumRatios values, as GetRatios checks nothing.
 */
#include "engine/synthesizer/GlobalInterpolationRatio.h"

#include <algorithm>

#include "engine/synthesizer/NormalizeRatios.h"

namespace nwsinger2 {

bool GlobalInterpolationRatio::SetRatios(const std::vector<double>& ratios) {
    if (ratios.empty()) return false;
    ratios_ = ratios;
    NormalizeRatios(ratios_.size(), ratios_.data());
    return true;
}

bool GlobalInterpolationRatio::GetRatios(uint64_t, double* ratios) {
    std::copy(ratios_.begin(), ratios_.end(), ratios);
    return true;
}

}  // namespace nwsinger2
