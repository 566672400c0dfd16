#pragma once

#include <vector>

namespace cantelo {

namespace SingerConstants {

// The mix after the ratio at index was moved to value: that ratio takes the value
// (clamped to [0, 1]), the others share what is left in proportion to their old
// values (evenly when they were all 0), and the first other ratio absorbs the
// rounding so that the sum stays 1. A single ratio is always 1; an empty list or
// an index outside it gives the list unchanged.
std::vector<double> RebalanceRatios(const std::vector<double>& ratios, int index, double value);

}  // namespace SingerConstants

}  // namespace cantelo
