#pragma once

namespace nwsynthesisdata {

// The two marker values of globals and curve points, always compared exactly.
// Not given: every global starts with it, and a curve point no input covered holds it.
constexpr double kUnsetValue = -2e10;
// A curve point that explicitly has no value.
constexpr double kNoDataValue = -1e10;

}  // namespace nwsynthesisdata
