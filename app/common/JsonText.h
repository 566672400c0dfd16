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

// The value the text holds; void when it is not JSON.
juce::var ParseJsonText(const juce::String& text);

// The text with the numbers above rewritten; the same text when it holds none.
juce::String MakeJsonNumbersReadable(const juce::String& text);
