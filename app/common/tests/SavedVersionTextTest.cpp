/*
 * Checks that a saved version, stored as text or as a number, reads back as text, and that void,
 * NaN, infinite or far too large numbers read as an empty text.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

#include "app/common/SafeVarConversions.h"

namespace cantelo {

TEST(SavedVersionText, ANumberThatCannotBeAVersionReadsAsNone) {
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        juce::var saved;
        const char* text;
    } cases[] = {
        {"1.19.2.0", "1.19.2.0"}, {2, "2"},      {2.5, "2.5"},         {juce::var(), ""},
        {std::nan(""), ""},       {infinity, ""}, {-infinity, ""},     {1e300, ""},
        {-3e10, ""},              {"", ""},       {juce::int64{7}, "7"},
    };
    // A whole number gets no decimal point: 2 gives "2".
    for (const auto& c : cases) EXPECT_EQ(SavedVersionText(c.saved), juce::String(c.text)) << c.text;
}

}  // namespace cantelo
