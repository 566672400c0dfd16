#pragma once

#include <juce_core/juce_core.h>

// JSON text as the program reads it (config.json, and any JSON from outside).
//
// JUCE 7's reader overflows a signed integer (undefined behaviour; in practice a
// wrong value) on a number whose integer part leaves the 64-bit range or whose
// exponent leaves the int range, and reads past the end of a text that ends in
// "-". Such numbers are rewritten first as the same value in a form it reads
// safely; a huge exponent gives infinity or zero, as the number means. What that
// reader only takes for a number ("-" before anything but a digit) and would
// overflow on is replaced by a character it refuses, so that text is not read.
// Every other text reaches the reader unchanged.
//
// The reader is also recursive, so text nested deeper than kMostJsonNesting is refused
// before it can exhaust the stack, and a number run into more of one ("1e5e5", "1.2.3",
// a number of more than kMostJsonNumberChars characters) is refused instead of being
// half rewritten. Every JSON text from a file or the network goes through
// ReadJsonText or ParseJsonText, never straight to juce::JSON::parse.

namespace cantelo {

inline constexpr int kMostJsonNesting = 64;
inline constexpr int kMostJsonNumberChars = 4096;

// The value the text holds; void when it is not JSON or is refused.
juce::var ParseJsonText(const juce::String& text);
// The same, with a failed result saying why when the text is not read.
juce::Result ReadJsonText(const juce::String& text, juce::var& value);

// The text with the numbers above rewritten or refused; the same text when it holds
// none. Applying it again changes nothing.
juce::String MakeJsonNumbersReadable(const juce::String& text);
// The deepest nesting of arrays and objects outside strings; 0 for a scalar.
int JsonNestingDepth(const juce::String& text);

}  // namespace cantelo
