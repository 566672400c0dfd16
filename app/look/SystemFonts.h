#pragma once

#include <juce_graphics/juce_graphics.h>

// Fonts the system's font configuration (fontconfig) finds. JUCE looks families up by
// name only and has no fallback for a missing family or missing glyphs: these give a
// font that has the glyphs instead.

namespace cantelo {

// The typeface of the system font fontconfig matches to the pattern ("Arial:bold",
// "sans-serif:lang=ja"); null when none matches or the match cannot be read.
juce::Typeface::Ptr LoadMatchingSystemTypeface(const juce::String& pattern);

// The typeface lyrics and the interface are set in: the font file when it holds a font,
// else the system's sans-serif font for Japanese (it has kana, hangul, hanzi and Latin
// letters); null when neither exists.
juce::Typeface::Ptr LoadInterfaceTypeface(const juce::File& fontFile);

}  // namespace cantelo
