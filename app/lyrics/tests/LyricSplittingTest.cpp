/*
 * Checks how a text becomes a list of lyrics, one per note, for the different note languages. Most
 * cases go through ParseLyricsToNotes, which takes the text, the choice to split at spaces, the
 * language code, the largest count and the language data folder. The kana table is written into a
 * temporary folder, complete, empty or broken, to show what Japanese needs from it. Syllable
 * splitting and malformed bytes are tested one level lower, with a stand-alone separator function
 * and a table loaded from memory.
 */
#include <gtest/gtest.h>

#include "app/common/tests/CommonTestSupport.h"
#include "app/lyrics/LyricSplitting.h"
#include "app/lyrics/PhonemeTable.h"
#include "app/lyrics/tests/NoteLanguages.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

namespace {

// A language-data folder holding a small kana table.
class LanguageDataFolder {
public:
    LanguageDataFolder() {
        // The table holds both "き" and "きょ" but no "きゃ", so the cases can tell a known combination
        // from an unknown one. The small tsu and the long-vowel mark are keys of their own.
        folder_.folder.getChildFile(LyricSplitting::kJapaneseTableFileName)
            .replaceWithText(Utf8("か k a\nき ky i\nきょ ky o\nしゃ sh a\nう u\nー (long)\nっ cl\nゔぁ v a\n"));
    }
    // The reference points into this object, which must outlive its use.
    const juce::File& Get() const { return folder_.folder; }

private:
    const TemporaryFolder folder_{"cantelo_lyric_split_test"};
};

struct SplitCase {
    const char* what;
    const char* text;
    bool splitAtSpaces;
    // Codes 0 and 8 name no language to split by, so they give lyrics only when splitting at
    // spaces.
    int noteLanguage;
    // The most lyrics to return. The rest of the text is dropped, and 0 gives an empty list.
    int maxCount;
    std::vector<const char*> lyrics;
};

}  // namespace

TEST(LyricSplitting, TextIsSplitIntoOneLyricPerNoteByLanguage) {
    const LanguageDataFolder languageData;
    // Some cases work as pairs. "きょう" matches the longer key "きょ" and gives two lyrics, while
    // "きゃう" finds just "き" and gives three. "nihao" is cut by the longest pinyin syllable into
    // "ni" and "hao", but in "nihao3" the letters run on to the digit and stay together. In
    // bopomofo the neutral tone mark comes before its syllable and the others after it, so in
    // "ㄇㄚˇ˙ㄇㄚ" the second mark opens the next lyric.
    const SplitCase cases[] = {
        {"spaces: blanks, ideographic spaces and line ends",
         "a  b　c\r\nd\ne",
         true,
         0,
         kManyNotes,
         {"a", "b", "c", "d", "e"}},
        {"spaces: blank-only text", "  \n　", true, kJapanese, kManyNotes, {}},
        {"spaces: the count limits the lyrics", "a b c", true, kKorean, 2, {"a", "b"}},
        {"spaces: no notes, no lyrics", "a b c", true, kKorean, 0, {}},
        {"default language without spaces", "a b", false, 0, kManyNotes, {}},
        {"code outside the table", "a b", false, 8, kManyNotes, {}},

        {"Japanese: a combination in the table is one note", "きょう", false, kJapanese, kManyNotes, {"きょ", "う"}},
        {"Japanese: a combination not in the table splits", "きゃう", false, kJapanese, kManyNotes, {"き", "ゃ", "う"}},
        {"Japanese: the small tsu and the long-vowel mark are notes of their own",
         "かっかーき",
         false,
         kJapanese,
         kManyNotes,
         {"か", "っ", "か", "ー", "き"}},
        {"Japanese: ASCII letters and digits one by one", "ABC1", false, kJapanese, kManyNotes, {"A", "B", "C", "1"}},
        {"Japanese: blanks are skipped", "か ー", false, kJapanese, kManyNotes, {"か", "ー"}},
        {"Japanese: ideographic spaces are dropped, line ends removed",
         "か　き\r\nう\nか",
         false,
         kJapanese,
         kManyNotes,
         {"か", "き", "う", "か"}},
        {"Japanese: characters outside the table are notes",
         "歌ゔぁ!",
         false,
         kJapanese,
         kManyNotes,
         {"歌", "ゔぁ", "!"}},
        {"Japanese: the count limits the lyrics", "かきう", false, kJapanese, 2, {"か", "き"}},

        {"Mandarin: tone digits end syllables", "ni3hao3", false, kMandarin, kManyNotes, {"ni3", "hao3"}},
        {"Mandarin: toneless pinyin by the longest syllable", "nihao", false, kMandarin, kManyNotes, {"ni", "hao"}},
        {"Mandarin: the longest syllable wins", "xian", false, kMandarin, kManyNotes, {"xian"}},
        {"Mandarin: letters up to a later digit are one lyric", "nihao3", false, kMandarin, kManyNotes, {"nihao3"}},
        {"Mandarin: tone marks fold for matching, the lyric keeps them",
         "Nǐhǎo",
         false,
         kMandarin,
         kManyNotes,
         {"Nǐ", "hǎo"}},
        {"Mandarin: a leading digit is a lyric", "3a", false, kTaiwanMandarin, kManyNotes, {"3", "a"}},
        {"Mandarin: blanks and line ends are removed", "ni3 \r\nhao3", false, kMandarin, kManyNotes, {"ni3", "hao3"}},
        {"bopomofo: tone marks join their syllable",
         "ㄋㄧˇㄏㄠˇ",
         false,
         kTaiwanMandarin,
         kManyNotes,
         {"ㄋㄧˇ", "ㄏㄠˇ"}},
        {"bopomofo: a neutral tone mark first opens a lyric", "˙ㄇㄚ", false, kTaiwanMandarin, kManyNotes, {"˙ㄇㄚ"}},
        {"bopomofo: a second tone mark stands alone", "ㄇㄚˇˊ", false, kMandarin, kManyNotes, {"ㄇㄚˇ", "ˊ"}},
        {"bopomofo: a mark after a marked syllable opens the next one",
         "ㄇㄚˇ˙ㄇㄚ",
         false,
         kMandarin,
         kManyNotes,
         {"ㄇㄚˇ", "˙ㄇㄚ"}},
        {"Mandarin: characters are one lyric each", "你好ma", false, kMandarin, kManyNotes, {"你", "好", "ma"}},

        {"Korean: one syllable per note", "안녕 하세요", false, kKorean, kManyNotes, {"안", "녕", "하", "세", "요"}},
        {"Korean: the count limits the lyrics", "안녕\n하세요", false, kKorean, 3, {"안", "녕", "하"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseLyricsToNotes(Utf8(c.text), c.splitAtSpaces, c.noteLanguage, c.maxCount, languageData.Get()),
                  Utf8List(c.lyrics))
            << c.what;
    }
}

TEST(LyricSplitting, JapaneseNeedsItsKanaTable) {
    const TemporaryFolder temporary{"cantelo_lyric_split_test"};
    const juce::File& folder = temporary.folder;
    // First the file is missing, then it is empty, then it is broken; each time the result is an
    // empty list and not the text cut character by character.
    EXPECT_TRUE(ParseLyricsToNotes(Utf8("かき"), false, kJapanese, kManyNotes, folder).isEmpty());

    folder.getChildFile(LyricSplitting::kJapaneseTableFileName).replaceWithText("");
    EXPECT_TRUE(ParseLyricsToNotes(Utf8("かき"), false, kJapanese, kManyNotes, folder).isEmpty());

    // The second line has a key without phonemes, so loading fails although "か" from the first
    // line stays in the table. The splitting has to heed that failure and not go on with half a
    // table.
    folder.getChildFile(LyricSplitting::kJapaneseTableFileName).replaceWithText(Utf8("か k a\nき\n"));
    EXPECT_TRUE(ParseLyricsToNotes(Utf8("かき"), false, kJapanese, kManyNotes, folder).isEmpty());
    // Splitting at spaces needs no data.
    EXPECT_EQ(ParseLyricsToNotes(Utf8("か き"), true, kJapanese, kManyNotes, folder), Utf8List({"か", "き"}));
}

TEST(LyricSplitting, EnglishAndFrenchGiveNothingWithoutTheirSyllableSeparator) {
    // This folder holds the kana table but no dictionaries for the three locales.
    const LanguageDataFolder languageData;
    for (const int language : {kEnglish, kFrench, kAustralianEnglish}) {
        EXPECT_TRUE(ParseLyricsToNotes("hello world", false, language, kManyNotes, languageData.Get()).isEmpty())
            << language;
        // At spaces the words come through whole, since no separator is involved.
        EXPECT_EQ(ParseLyricsToNotes("hello world", true, language, kManyNotes, languageData.Get()),
                  juce::StringArray("hello", "world"))
            << language;
    }
}

TEST(LyricSplitting, SeparatedWordsContinueWithAHyphen) {
    // Cuts words at "." and fails on words holding "!".
    const LyricSplitting::SyllableSeparation separate = [](const juce::String& word, juce::StringArray& syllables) {
        // On failure the syllables are left untouched, and the word must come back as it was, dots
        // included.
        if (word.containsChar('!')) return false;
        syllables = juce::StringArray::fromTokens(word, ".", "");
        // Without this, "..." would give empty syllables. With it the separator succeeds with no
        // syllables at all, the second way in which a word has to stay whole.
        syllables.removeEmptyStrings();
        return true;
    };
    // The hyphen goes to the syllables after the first within a word, and the next word starts
    // without one: "a.b  c" gives "a", "-b" and "c".
    const struct {
        const char* what;
        const char* text;
        std::vector<const char*> lyrics;
    } cases[] = {
        {"three syllables, the later ones marked", "beau.ti.ful", {"beau", "-ti", "-ful"}},
        {"a word that cannot be cut stays whole", "hel.lo! world", {"hel.lo!", "world"}},
        {"a word cut into nothing stays whole", "...", {"..."}},
        {"words at blanks and line ends", "a.b  c\r\nd\ne", {"a", "-b", "c", "d", "e"}},
        {"nothing", " \n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LyricSplitting::SplitWordsIntoSyllables(Utf8(c.text), separate), Utf8List(c.lyrics)) << c.what;
}

TEST(LyricSplitting, MalformedUtf8SplitsIntoSingleBytesWithoutReadingPastTheText) {
    PhonemeTable table;
    // The three bytes are the UTF-8 form of "か", the one key in this table.
    const std::string tableText = "\xe3\x81\x8b k a\n";
    ASSERT_TRUE(table.Load(tableText.data(), tableText.size()));
    // A cut-off kana at the end, a stray continuation byte and an overlong form.
    const std::string text = std::string("\xe3\x81\x8b\x80\xc0\xaf\xe3\x81", 8);
    const juce::StringArray lyrics = LyricSplitting::SplitJapanese(text, table);
    // The first three bytes form the known kana and the other five become a lyric each, which
    // makes six.
    ASSERT_EQ(lyrics.size(), 6);
    EXPECT_EQ(lyrics[0], Utf8("か"));
    // A byte that is not valid UTF-8 still has to become one character, not an empty lyric.
    for (int i = 1; i < lyrics.size(); ++i) EXPECT_EQ(lyrics[i].length(), 1) << i;
}

}  // namespace cantelo
