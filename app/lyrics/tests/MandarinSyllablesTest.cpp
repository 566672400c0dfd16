/*
 * Checks the Pinyin and Bopomofo syllable lists, the folding of tone marks, the longest-prefix
 * search and the reader of first columns. The lists are pinned by size, uniqueness and sample
 * members, and the prefix tests then search those same lists. LongestListPrefix also serves as the
 * reference whose answers the two matchers must reproduce.
 */
#include <gtest/gtest.h>

#include "app/lyrics/MandarinSyllables.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

using namespace SingerConstants;

TEST(MandarinSyllables, TheListsHoldEverySyllableOnce) {
    const struct {
        const juce::StringArray& list;
        int count;
        std::vector<const char*> members;
        std::vector<const char*> nonMembers;
    } rows[] = {
        {PinyinSyllables(),
         762,
         {"a",   "yi", "wu",  "yu",  "yuan", "er",   "zhuang", "zhi", "zi",  "ju",  "lv",
          "lve", "nv", "jiu", "gui", "dun",  "juan", "weng",   "yo",  "shr", "long"},
         {"ji3", "jv", "zhui3", "fong2", "ong", "bueng", "bio", "jve"}},
        {BopomofoSyllables(),
         799,
         {"ㄓ", "ㄙ", "ㄧ", "ㄨㄥ", "ㄅㄧㄠ", "ㄓㄨㄤ", "ㄋㄩㄝ", "ㄥ"},
         {"ㄅ", "ㄇㄚˇ", "ㄧㄅ"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.list.size(), row.count);
        juce::StringArray unique = row.list;
        // The false keeps the comparison case-sensitive, so entries that differ only in case would
        // count as different.
        unique.removeDuplicates(false);
        EXPECT_EQ(unique.size(), row.list.size());
        for (const char* member : row.members) EXPECT_TRUE(row.list.contains(Utf8(member))) << member;
        for (const char* nonMember : row.nonMembers) EXPECT_FALSE(row.list.contains(Utf8(nonMember))) << nonMember;
    }
}

TEST(MandarinSyllables, ToneMarksFoldToTheirPlainLetters) {
    // A ü with a tone mark folds to v, but a bare ü folds to u. That is why "lüe" becomes "lue"
    // below and matches only the two characters of "lu".
    EXPECT_EQ(FoldPinyinToneMarks(Utf8("āáǎà ĀÁǍÀ ēéěè ĒÉĚÈ īíǐì ĪÍǏÌ ōóǒò ŌÓǑÒ ūúǔù ŪÚǓÙ ǖǘǚǜ ǕǗǙǛ ü Ü")),
              "aaaa AAAA eeee EEEE iiii IIII oooo OOOO uuuu UUUU vvvv VVVV u U");
    EXPECT_EQ(FoldPinyinToneMarks(Utf8("Nǐ hǎo, 你好 ñ")), Utf8("Ni hao, 你好 ñ"));
}

TEST(MandarinSyllables, TheLongestMatchingSyllableCountsInCharacters) {
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {"xian", 4}, {"nihao", 2}, {"Nǐhǎo", 2}, {"ZHUANGzi", 6}, {"lüe", 2} /* ü folds to u */, {"3a", 1}, {"q", 1},
        {"", 1},     {"你", 1},    {"erhua", 2}, {"hao3", 3},
    };
    // Text that no syllable begins, even empty text, gives 1 and not 0. A tone digit stays outside
    // the match, so "hao3" gives 3.
    for (const auto& c : cases) EXPECT_EQ(LongestListPrefix(PinyinSyllables(), Utf8(c.text)), c.length) << c.text;
    EXPECT_EQ(LongestListPrefix(BopomofoSyllables(), Utf8("ㄓㄨㄤˋ")), 3);
    EXPECT_EQ(LongestListPrefix(BopomofoSyllables(), Utf8("ㄅㄅ")), 1);
}

TEST(MandarinSyllables, TheFirstColumnOfEachLineIsKept) {
    // The carriage return and the line feed each end a line, so "\r\n" leaves an empty entry
    // between the first two syllables. A line of blanks is kept as it is.
    EXPECT_EQ(FirstColumnOfLines(Utf8("ㄅㄚ ba # eight\r\nㄆㄚ pa\n\nlone\n  ")).joinIntoString("|"),
              Utf8("ㄅㄚ||ㄆㄚ||lone|  "));
}

TEST(MandarinSyllables, TheMatchersAgreeWithTryingEverySyllable) {
    const char* texts[] = {"xian",  "nihao", "Nǐhǎo",   "ZHUANGzi", "lüe",  "nǚ", "3a",      "q",   "你",
                           "erhua", "shr",   "ㄓㄨㄤˋ", "ㄅㄅ",     "ㄧㄠ", "ㄙ", "yuanyue", "YONG"};
    for (const char* text : texts) {
        EXPECT_EQ(PinyinMatcher().LongestPrefix(Utf8(text)), LongestListPrefix(PinyinSyllables(), Utf8(text))) << text;
        EXPECT_EQ(BopomofoMatcher().LongestPrefix(Utf8(text)), LongestListPrefix(BopomofoSyllables(), Utf8(text)))
            << text;
    }
}

}  // namespace cantelo
