/*
 * Checks how bracketed pronunciations are cut out of a lyric and turned into lists of phonemes,
 * one list per syllable. ParsePronunciationBrackets edits the lyric in place and fills the lists,
 * while StripPronunciationBrackets only edits the lyric. Both return false for a bracket that is
 * left open.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/MultibyteCharRange.h"
#include "engine/lyrics/PronunciationBrackets.h"

using namespace nwsinger2;

namespace {

// Puts each syllable in parentheses, so the borders between lists show: "(a)(i u)" is two
// syllables.
std::string Written(const PronunciationLists& lists) {
    std::string text;
    for (const auto& list : lists) {
        text += "(";
        for (size_t i = 0; i < list.size(); ++i) text += (i == 0 ? "" : " ") + list[i];
        text += ")";
    }
    return text;
}

}  // namespace

TEST(PronunciationBrackets, BracketsMoveIntoSyllableLists) {
    // A comma parts phonemes and a bar parts syllables; a syllable without phonemes is dropped, as
    // in "[,|u]". In "a[x]b[y" the closed pair is still taken out before the open one fails, and
    // "[y" stays in the lyric. A lone "]" is plain text.
    const struct {
        const char* lyric;
        bool parsed;
        const char* left;
        const char* lists;
    } cases[] = {
        {"ka[k,a]", true, "ka", "(k a)"},
        {"[a|i,u]", true, "", "(a)(i u)"},
        {"[,|u]", true, "", "(u)"},
        {"ka[k,a", false, "ka[k,a", ""},
        {"a[x]b[y]", true, "ab", "(x)(y)"},
        {"  ka [ k , a | N ]  ", true, "ka", "(k a)(N)"},
        {"no brackets", true, "no brackets", ""},
        {"[]", true, "", ""},
        {"a[x]b[y", false, "ab[y", "(x)"},
        {"a]b", true, "a]b", ""},
    };
    for (const auto& c : cases) {
        std::string lyric = c.lyric;
        PronunciationLists lists{{"stale"}};
        EXPECT_EQ(ParsePronunciationBrackets(lyric, lists, nullptr), c.parsed) << c.lyric;
        EXPECT_EQ(lyric, c.left) << c.lyric;
        EXPECT_EQ(Written(lists), c.lists) << c.lyric;
    }
}

TEST(PronunciationBrackets, StripKeepsOnlyTheLyric) {
    std::string lyric = "ka[k,a]";
    EXPECT_TRUE(StripPronunciationBrackets(lyric, nullptr));
    EXPECT_EQ(lyric, "ka");
    std::string open = "ka[k";
    EXPECT_FALSE(StripPronunciationBrackets(open, nullptr));
    EXPECT_EQ(open, "ka[k");
}

TEST(PronunciationBrackets, MultibyteCharactersAreSteppedOverWhole) {
    // A made-up two-byte encoding whose second byte may be a bracket.
    MultibyteCharRange range;
    ASSERT_TRUE(range.AddRange(2, 0x81, 0x9F));
    std::string lyric = "\x81[a[x]";
    PronunciationLists lists;
    EXPECT_TRUE(ParsePronunciationBrackets(lyric, lists, &range));
    EXPECT_EQ(lyric, "\x81[a");
    EXPECT_EQ(Written(lists), "(x)");

    // Without a range the "[" after 0x81 opens the bracket, and the second "[" is then ordinary
    // text inside it, which gives the phoneme "a[x".
    std::string bytes = "\x81[a[x]";
    EXPECT_TRUE(ParsePronunciationBrackets(bytes, lists, nullptr));
    EXPECT_EQ(bytes, "\x81");
    EXPECT_EQ(Written(lists), "(a[x)");
}
