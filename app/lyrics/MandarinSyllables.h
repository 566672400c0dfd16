#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace cantelo {

// The Mandarin syllables the lyric splitter matches lyrics against, and the
// matching itself.
namespace SingerConstants {

// Every toneless pinyin syllable, in lower case.
const juce::StringArray& PinyinSyllables();
// Every bopomofo syllable without its tone mark.
const juce::StringArray& BopomofoSyllables();

// The text with every tone-marked pinyin vowel replaced by its plain letter (ü by u).
juce::String FoldPinyinToneMarks(const juce::String& text);

// The length in characters of the longest syllable that the text begins with,
// ignoring case and tone marks; 1 when none does, so that a caller always moves on.
int LongestListPrefix(const juce::StringArray& syllables, const juce::String& text);

// LongestListPrefix over a fixed list, looking each prefix length up once instead of
// trying every syllable.
class SyllableMatcher {
public:
    explicit SyllableMatcher(const juce::StringArray& syllables);
    int LongestPrefix(const juce::String& text) const;

private:
    std::set<juce::String> lowerCaseSyllables_;
    int longestSyllable_ = 0;
};

const SyllableMatcher& PinyinMatcher();
const SyllableMatcher& BopomofoMatcher();

// The first blank-separated field of every line of a table text; a line without a
// field stays as it is.
juce::StringArray FirstColumnOfLines(const juce::String& tableText);

}  // namespace SingerConstants

}  // namespace cantelo
