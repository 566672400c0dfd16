/*
 * Converts loosely typed values to int or text, handling the doubles that need care first and
 * leaving other types to juce::var's own conversion.
 */
#include "app/common/SafeVarConversions.h"

#include <cmath>
#include <limits>

namespace cantelo {

int ToIntSafely(const juce::var& value) {
    if (!value.isDouble()) return value;
    const double number = value;
    // Must come before the range tests: comparisons with NaN are false, so it would fall through
    // to the cast.
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    // Now within range; the fraction is cut towards zero, so -2.9 gives -2.
    return static_cast<int>(number);
}

juce::String SavedVersionText(const juce::var& value) {
    if (value.isVoid()) return {};
    if (value.isDouble()) {
        const double number = value;
        if (!std::isfinite(number) || std::abs(number) > static_cast<double>(std::numeric_limits<int>::max()))
            return {};
    }
    return value.toString();
}

juce::String ToTextSafely(const juce::var& value) {
    if (value.isDouble() && std::isnan(static_cast<double>(value))) return {};
    return value.toString();
}

}  // namespace cantelo
