#pragma once

#include <utility>
#include <vector>

namespace cantelo {

namespace SingerConstants {

// (start tick, end tick)
using TickRange = std::pair<int, int>;

// The multiple of step nearest to value (halves away from zero), clamped to the
// int range; a step of 0 counts as 1.
int QuantizeValue(double value, double step);

// Sorts the ranges by start and merges every two that overlap or touch.
void MergeTickRanges(std::vector<TickRange>& ranges);

}  // namespace SingerConstants

}  // namespace cantelo
