/*
 * Checks the helpers for lyrics written as lyric[phonemes]: splitting them, swapping the lyric
 * part, putting the two parts together, and dropping a leading hyphen. A "[" counts only when a
 * "]" comes after it; otherwise the whole text is the lyric and the phoneme part is empty.
 */
#include <gtest/gtest.h>

#include "app/common/LyricNotation.h"

namespace cantelo {

namespace {

// A juce::String made straight from a char pointer expects plain ASCII, so the kana in the cases
// must be decoded explicitly.
juce::String Utf8(const char* text) {
    return juce::String::fromUTF8(text);
}

}  // namespace

TEST(LyricNotation, SplitsTheLyricFromItsBracketedPhonemes) {
    const struct {
        const char* lyric;
        const char* lyricPart;
        const char* phonemePart;
    } cases[] = {
        {"ka[k,a]", "ka", "k,a"},
        {"\xe3\x81\x8b[k,a]x", "\xe3\x81\x8b", "k,a"},  // text after the "]" belongs to neither part
        {"a]b[c", "a]b[c", ""},                         // "]" before "[": no notation
        {"[k,a]", "", "k,a"},
        {"ka[]", "ka", ""},
        {"ka[k", "ka[k", ""},
        {"ka", "ka", ""},
        {"", "", ""},
    };
    // An empty pair as in "ka[]" still ends the lyric at "ka", whereas the unclosed "ka[k" stays
    // whole.
    for (const auto& c : cases) {
        EXPECT_EQ(SingerConstants::GetLyricPart(Utf8(c.lyric)), Utf8(c.lyricPart)) << c.lyric;
        EXPECT_EQ(SingerConstants::GetPhonemePart(Utf8(c.lyric)), Utf8(c.phonemePart)) << c.lyric;
    }
}

TEST(LyricNotation, ReplacingTheLyricPartKeepsTheBracketedPart) {
    const struct {
        const char* lyric;
        const char* newLyric;
        const char* result;
    } cases[] = {
        {"\xe3\x81\x8b[k,a]x", "\xe3\x81\x95", "\xe3\x81\x95[k,a]"},
        {"ka[k,a]", "", "[k,a]"},
        {"ka", "sa", "sa"},
        {"a]b[c", "sa", "sa"},
    };
    // Only the lyric and the bracketed part survive, so the "x" after "]" is lost. "a]b[c" holds
    // no notation and is replaced entirely.
    for (const auto& c : cases)
        EXPECT_EQ(SingerConstants::ReplaceLyricPart(Utf8(c.lyric), Utf8(c.newLyric)), Utf8(c.result)) << c.lyric;
}

TEST(LyricNotation, PhonemesAreAppendedInBracketsOnlyWhenThereAreAny) {
    EXPECT_EQ(SingerConstants::MakeLyricWithPhonemes("ka", "k,a"), "ka[k,a]");
    // Without phonemes no empty "[]" is added.
    EXPECT_EQ(SingerConstants::MakeLyricWithPhonemes("ka", ""), "ka");
    EXPECT_EQ(SingerConstants::MakeLyricWithPhonemes("", ""), "");
    EXPECT_EQ(SingerConstants::MakeLyricWithPhonemes("", "a"), "[a]");
}

TEST(LyricNotation, OnlyTheFirstContinuationHyphenIsStripped) {
    const struct {
        const char* lyric;
        const char* stripped;
    } cases[] = {{"-", ""}, {"--a", "-a"}, {"-lo", "lo"}, {"lo-", "lo-"}, {"", ""}, {"\xe3\x83\xbc", "\xe3\x83\xbc"}};
    // One hyphen goes, so "--a" becomes "-a". The last case is the kana long-vowel mark U+30FC,
    // which looks like a hyphen but must stay.
    for (const auto& c : cases)
        EXPECT_EQ(SingerConstants::StripLeadingHyphen(Utf8(c.lyric)), Utf8(c.stripped)) << c.lyric;
}

}  // namespace cantelo
