#include "app/document/GlobalParameterDescriptor.h"

#include <cmath>

double GlobalParameterDescriptor::GetSkew() const {
    if (symmetricSkew) return skewFactor;
    return std::log(0.5) / std::log((defaultValue - minimum) / (maximum - minimum));
}
