#pragma once

#include "synthesisdata/MarkerValues.h"

// One-letter names for the marker values, so tables of curve points stay readable.
namespace nwsynthesisdata::testing {

constexpr double U = kUnsetValue;
constexpr double N = kNoDataValue;

}  // namespace nwsynthesisdata::testing
