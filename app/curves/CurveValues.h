#pragma once

#include <limits>

namespace cantelo {

// Values of the 10-tick curve frames that stand for something other than a value.
namespace curvevalue {
// No user edit at the frame: the analysed value applies.
constexpr double NoEditValue = -2e10;
// Explicitly no value at the frame (a gap in the pitch curve).
constexpr double NoneValue = -1e10;
// A cache slot not fetched yet.
constexpr double NotLoadedValue = std::numeric_limits<double>::min();

constexpr bool IsValid(double v) {
    return v != NoEditValue && v != NoneValue && v != NotLoadedValue;
}
}  // namespace curvevalue

}  // namespace cantelo
