#pragma once

#include <juce_core/juce_core.h>

// For values read from settings and trees that came from outside.

namespace cantelo {

// The value as an int, converted as JUCE converts it, except that a double beyond the
// int range (which JUCE's conversion leaves undefined) is clamped to it and one that
// is not a number gives 0.
int ToIntSafely(const juce::var& value);
// The value as text, converted as JUCE converts it, except that a double that is not
// a number (whose conversion JUCE leaves undefined) gives no text.
juce::String ToTextSafely(const juce::var& value);
// A saved program version ("VersionOfAppFileSaved") as text: empty, which every reader
// takes for no version, for a missing value and for a number that is not finite or
// lies beyond the int range (no version was ever saved as one).
juce::String SavedVersionText(const juce::var& value);

}  // namespace cantelo
