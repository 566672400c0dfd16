#pragma once

#include <vector>

namespace cantelo {

// A timing list (five values per phoneme, seconds) the engine can sing: neighbours at
// least 5 ms apart, the first value at least 5 ms, or as little as the defaults
// themselves leave where they stand closer (states the engine skips).
namespace TimingSpacing {

bool IsSpaced(const std::vector<double>& timing, const std::vector<double>& defaults);

// Values within 5 ms of their defaults become the defaults; then a value too close to
// the one before it pushes that one back when the user moved it later than the
// default, else is itself pushed forward. Where the defaults stand closer than 5 ms
// (states the engine skips), their own gap is the least. False when the defaults
// run backwards where a value must move.
bool SnapAndSpace(std::vector<double>& timing, const std::vector<double>& defaults);

}  // namespace TimingSpacing

}  // namespace cantelo
