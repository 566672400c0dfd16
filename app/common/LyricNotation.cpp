/*
 * Splits and rebuilds lyrics around the first "[" and the first "]". The functions that read or
 * replace a part share one bracket search, so they agree on which lyrics carry the notation.
 */
#include "app/common/LyricNotation.h"

namespace cantelo {

namespace {

struct Brackets {
    int open = -1;
    int close = -1;

    // A missing bracket is -1. In "a]b[c]" the first "]" is at 1 and the "[" at 3, so the notation
    // counts as absent.
    bool Present() const { return open >= 0 && close > 0 && open < close; }
};

Brackets FindBrackets(const juce::String& lyric) {
    return {lyric.indexOfChar('['), lyric.indexOfChar(']')};
}

}  // namespace

namespace SingerConstants {

juce::String GetLyricPart(const juce::String& lyric) {
    const Brackets brackets = FindBrackets(lyric);
    return brackets.Present() ? lyric.substring(0, brackets.open) : lyric;
}

juce::String GetPhonemePart(const juce::String& lyric) {
    const Brackets brackets = FindBrackets(lyric);
    // For "ka[k,a]" the brackets are at 2 and 6, so characters 3 to 5 give "k,a".
    return brackets.Present() ? lyric.substring(brackets.open + 1, brackets.close) : juce::String();
}

juce::String ReplaceLyricPart(const juce::String& lyric, const juce::String& newLyric) {
    const Brackets brackets = FindBrackets(lyric);
    return brackets.Present() ? newLyric + lyric.substring(brackets.open, brackets.close + 1) : newLyric;
}

juce::String MakeLyricWithPhonemes(const juce::String& lyric, const juce::String& phonemes) {
    // A lyric that already has brackets keeps them, and GetPhonemePart would go on reading that
    // first pair.
    return phonemes.isEmpty() ? lyric : lyric + "[" + phonemes + "]";
}

juce::String StripLeadingHyphen(const juce::String& lyric) {
    // Only one hyphen goes: "--a" becomes "-a".
    return lyric.startsWithChar('-') ? lyric.substring(1) : lyric;
}

}  // namespace SingerConstants

}  // namespace cantelo
