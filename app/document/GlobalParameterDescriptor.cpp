/*
 * Derives a slider's skew from its range and default value.
 */
#include "app/document/GlobalParameterDescriptor.h"

#include <cmath>

namespace cantelo {

double GlobalParameterDescriptor::GetSkew() const {
    if (symmetricSkew) return skewFactor;
    // For a range of 0 to 10 with default 1 this is log 0.5 / log 0.1, about 0.301. The default
    // must lie strictly between minimum and maximum.
    return std::log(0.5) / std::log((defaultValue - minimum) / (maximum - minimum));
}

}  // namespace cantelo
