#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>

namespace cantelo {

class PhonemeTable;

// The lyrics of consecutive notes from a block of text, at most maxCount of them:
// cut at blanks and line ends when splitAtSpaces is set, else by the rules of the
// note language (code as stored in notes): kana by the Japanese kana table of the
// language-data folder, pinyin and bopomofo syllable by syllable, hangul one
// syllable per note, English and French words into syllables. Empty when the
// language cannot be split or its data cannot be read.
juce::StringArray ParseLyricsToNotes(const juce::String& text, bool splitAtSpaces, int noteLanguage, int maxCount,
                                     const juce::File& languageDataFolder);

// The steps of ParseLyricsToNotes, without the limit on the count.
namespace LyricSplitting {

inline constexpr const char* kJapaneseTableFileName = "japanese.utf_8.table";

juce::StringArray SplitAtSpaces(const juce::String& text);
// utf8 may hold malformed UTF-8 (a broken sequence is one character of one byte);
// it ends at its first zero byte, as a text does.
juce::StringArray SplitJapanese(const std::string& utf8, const PhonemeTable& kanaTable);
juce::StringArray SplitMandarin(const juce::String& text);
juce::StringArray SplitKorean(const juce::String& text);

// Cuts a word into syllables; false when it cannot.
using SyllableSeparation = std::function<bool(const juce::String& word, juce::StringArray& syllables)>;
// The words of the text, each cut into syllables where separate succeeds: the
// syllables after the first carry the continuation mark "-". A word that cannot be
// cut, or is cut into nothing, stays whole.
juce::StringArray SplitWordsIntoSyllables(const juce::String& text, const SyllableSeparation& separate);

}  // namespace LyricSplitting

}  // namespace cantelo
