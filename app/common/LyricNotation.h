#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// A lyric may carry the phonemes to sing in square brackets after the sung text,
// as in "ka[k,a]". The notation is there only when the first "[" comes before the
// first "]"; text after the "]" belongs to neither part.
namespace SingerConstants {

// The text before the "[", or the whole lyric without the notation.
juce::String GetLyricPart(const juce::String& lyric);
// The text between the brackets, or empty without the notation.
juce::String GetPhonemePart(const juce::String& lyric);
// newLyric followed by the lyric's bracketed part, brackets included; newLyric alone
// without the notation.
juce::String ReplaceLyricPart(const juce::String& lyric, const juce::String& newLyric);
// lyric + "[" + phonemes + "]"; the lyric alone when there are no phonemes.
juce::String MakeLyricWithPhonemes(const juce::String& lyric, const juce::String& phonemes);

// A lyric that begins with "-" continues the word of an earlier note; this is the
// lyric without that mark.
juce::String StripLeadingHyphen(const juce::String& lyric);

}  // namespace SingerConstants

}  // namespace cantelo
