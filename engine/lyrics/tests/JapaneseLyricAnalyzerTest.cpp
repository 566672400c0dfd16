/*
 * Loads a Japanese package into an analyzer, feeds it phrases of notes and compares the phonemes
 * that come out. Many rules reach across notes, since an empty note or a macron sings on the vowel
 * before it, so most cases are phrases and not single lyrics. The fixture keeps one package and
 * one analyzer; a change to the package takes effect only at the next Load, which builds a new
 * analyzer. Conversion succeeds even when a lyric cannot be read, so tests look at the phoneme
 * text or the converted state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Languages.h"
#include "engine/core/TextEncoding.h"
#include "engine/lyrics/JapaneseLyricAnalyzer.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;

namespace {

// Names are compared without regard to case, so "Utf_8" matches "utf_8".
constexpr const char* kEncodings = "utf_8, utf8, utf-8";

// One phrase of Japanese notes; "|" in the expectation separates syllables
// of a note, " / " separates notes.
struct PhraseCase {
    std::vector<const char*> lyrics;
    const char* phonemes;
};

class JapaneseLyricAnalyzerTest : public ::testing::Test {
protected:
    // Each call starts from a new analyzer, so nothing of an earlier package remains. A nonzero
    // romaji makes the romaji table required.
    bool Load(uint32_t romaji = 0) {
        analyzer_ = std::make_unique<JapaneseLyricAnalyzer>(kEncodings, romaji);
        return analyzer_->Load(package_.Dictionary());
    }

    // Adds to the notes it is given and leaves them with the caller, for tests that look at
    // syllables or kinds afterwards. An unreadable lyric gives empty text and no failure.
    std::string Convert(const std::vector<const char*>& lyrics, LabelNotes& notes) {
        for (const char* lyric : lyrics) notes.Add(lyric, kLanguageJapanese);
        EXPECT_TRUE(notes.ConvertWith(*analyzer_));
        return notes.PhonemeText();
    }

    std::string Convert(const std::vector<const char*>& lyrics) {
        LabelNotes notes;
        return Convert(lyrics, notes);
    }

    void ExpectPhrases(const std::vector<PhraseCase>& cases) {
        for (const PhraseCase& c : cases) {
            // The phrase as one line, used only to name the failing case.
            std::string written;
            for (const char* lyric : c.lyrics) written += std::string(written.empty() ? "" : " / ") + lyric;
            EXPECT_EQ(Convert(c.lyrics), c.phonemes) << written;
        }
    }

    // Every test gets its own fixture object, so edits to the package do not reach other tests.
    JapanesePackage package_;
    std::unique_ptr<JapaneseLyricAnalyzer> analyzer_;
};

}  // namespace

TEST_F(JapaneseLyricAnalyzerTest, OneKanaPerNote) {
    ASSERT_TRUE(Load());
    LabelNotes notes;
    EXPECT_EQ(Convert({"か", "ら", "ス", "ん"}, notes), "k a / r a / s u / N");
    for (size_t i = 0; i < notes.size(); ++i) {
        ASSERT_EQ(notes[i].Syllables().size(), 1u);
        EXPECT_EQ(notes[i].Syllables()[0].language, kLanguageJapanese);
        // "0" is the text of a syllable that is read; one that holds an earlier vowel has "1".
        EXPECT_EQ(notes[i].Syllables()[0].text, "0");
    }
    EXPECT_EQ(notes[0].KindText(), "cv");
    EXPECT_EQ(notes[3].KindText(), "v");
}

// The package's tables hold the whole basic kana set in both scripts,
// small kana and the contracted sounds included.
TEST_F(JapaneseLyricAnalyzerTest, EveryBasicKanaIsRead) {
    ASSERT_TRUE(Load());
    std::vector<std::string> kana;
    // Both ranges include their ends and hold 84 characters each. With 11 rows times 3 small kana
    // in two scripts, 66 pairs are added, 234 texts in all.
    for (uint32_t c = 0x3041; c <= 0x3094; ++c) kana.push_back(EncodeUtf8(c));
    for (uint32_t c = 0x30A1; c <= 0x30F4; ++c) kana.push_back(EncodeUtf8(c));
    const struct {
        const char* rows;
        const char* smalls;
    } contracted[] = {{"きしちにひみりぎじびぴ", "ゃゅょ"}, {"キシチニヒミリギジビピ", "ャュョ"}};
    for (const auto& script : contracted) {
        // Every kana of these lists is three bytes of UTF-8.
        const std::string rows = script.rows;
        const std::string smalls = script.smalls;
        for (size_t row = 0; row < rows.size(); row += 3) {
            for (size_t small = 0; small < smalls.size(); small += 3) {
                kana.push_back(rows.substr(row, 3) + smalls.substr(small, 3));
            }
        }
    }
    for (const std::string& text : kana) {
        LabelNotes notes;
        EXPECT_NE(Convert({text.c_str()}, notes), "") << text;
        EXPECT_TRUE(notes[0].IsConverted()) << text;
        // This is what shows that きゃ is read as a pair and not as き followed by a small ゃ.
        EXPECT_EQ(notes[0].Syllables().size(), 1u) << text;
    }
}

// Loanword sounds with a small vowel are one syllable in either script: ふぁ reads as
// ファ does, not as ふ and a held あ.
TEST_F(JapaneseLyricAnalyzerTest, SmallVowelCombinationsAreOneSyllableInBothScripts) {
    ASSERT_TRUE(Load());
    const struct {
        const char* hiragana;
        const char* katakana;
        const char* phonemes;
    } cases[] = {
        {"ふぁ", "ファ", "f a"}, {"てぃ", "ティ", "t i"}, {"でぃ", "ディ", "d i"},
        {"うぃ", "ウィ", "w i"}, {"ゔぁ", "ヴァ", "v a"}, {"ふぉ", "フォ", "f o"},
    };
    for (const auto& c : cases) {
        for (const char* text : {c.hiragana, c.katakana}) {
            LabelNotes notes;
            EXPECT_EQ(Convert({text}, notes), c.phonemes) << text;
            EXPECT_EQ(notes[0].Syllables().size(), 1u) << text;
        }
    }
    // The same sounds in one phrase show that neighbouring notes do not change the reading.
    EXPECT_EQ(Convert({"ふぁ", "てぃ", "でぃ", "うぃ", "ゔぁ"}), "f a / t i / d i / w i / v a");
}

TEST_F(JapaneseLyricAnalyzerTest, SeveralKanaInOneNote) {
    ASSERT_TRUE(Load());
    // A vowel that repeats the one before it in the same note adds nothing, so かあ is "k a", while
    // あい stays two syllables. Reading stops at the first unknown character: かxyz keeps its か, xyzか
    // gives nothing.
    ExpectPhrases({
        {{"さくら"}, "s a|k u|r a"},
        {{"かあ"}, "k a"},
        {{"かああ"}, "k a"},
        {{"きゃく"}, "ky a|k u"},
        {{"ファン"}, "f a|N"},
        {{"かxyz"}, "k a"},
        {{"xyzか"}, ""},
        {{"あい"}, "a|i"},
    });
}

TEST_F(JapaneseLyricAnalyzerTest, EmptyNoteHoldsThePreviousVowel) {
    ASSERT_TRUE(Load());
    // Each further empty note holds the vowel again, and N counts as a vowel. An empty first note
    // has nothing to hold and stays without phonemes.
    ExpectPhrases({
        {{"か", ""}, "k a / a"},
        {{"か", "", ""}, "k a / a / a"},
        {{"ん", ""}, "N / N"},
        {{"", "か"}, " / k a"},
    });
}

TEST_F(JapaneseLyricAnalyzerTest, MacronMarkHoldsThePreviousVowel) {
    ASSERT_TRUE(Load());
    LabelNotes notes;
    EXPECT_EQ(Convert({"か", "ー"}, notes), "k a / a");
    EXPECT_EQ(notes[0].Syllables()[0].text, "0");
    EXPECT_EQ(notes[1].Syllables()[0].text, "1");
    // Inside the note of its own syllable the mark adds nothing. At the start of a later note it
    // holds the vowel first, so "ーら" gives "a" and then "r a". Alone it has nothing to hold.
    ExpectPhrases({
        {{"かー"}, "k a"},
        {{"か", "〜"}, "k a / a"},
        {{"か", "ーら"}, "k a / a|r a"},
        {{"ー"}, ""},
    });
}

TEST_F(JapaneseLyricAnalyzerTest, ReducedVowelJoinsTheNextSyllable) {
    ASSERT_TRUE(Load());
    // The mark drops the vowel and joins the consonant to what follows in the same note: す’き
    // becomes "s k i". At the end of a note it joins the syllable before it, as in です’. If neither
    // exists the vowel is kept, and the next note is not used to avoid that.
    ExpectPhrases({
        {{"す’き"}, "s k i"},
        {{"す'き"}, "s k i"},
        {{"です’"}, "d e s"},
        {{"す’"}, "s u"},
        {{"す’ー"}, "s u"},
        {{"す’", "き"}, "s u / k i"},
    });
}

TEST_F(JapaneseLyricAnalyzerTest, GeminateJoinsTheSyllableBeforeIt) {
    ASSERT_TRUE(Load());
    LabelNotes notes;
    // A note with only っ holds the previous vowel and then closes it, which is why it begins with
    // a vowel.
    EXPECT_EQ(Convert({"か", "っ"}, notes), "k a / a cl");
    EXPECT_EQ(notes[1].KindText(), "vb");
    // An empty note after かっ moves the closure to the end of the held sound: "k a", then "a cl".
    // Doubled っ counts once. With no syllable before it, っ joins the next one in the note, and
    // there is no vowel for a following empty note.
    ExpectPhrases({
        {{"かっ", ""}, "k a / a cl"},
        {{"かっっ"}, "k a cl"},
        {{"きって"}, "k i cl|t e"},
        {{"っ"}, "cl"},
        {{"っか"}, "cl k a"},
        {{"っ", ""}, "cl / "},
    });
}

TEST_F(JapaneseLyricAnalyzerTest, MacronTableSplitsTheHeldSyllable) {
    // The line is added to the whole table, because Set with the line alone would take away all
    // other kana.
    package_.Set(JapanesePackage::kKanaTable, package_.ReadDataFile(JapanesePackage::kKanaTable) + "けい k e i\n");
    // Says that a syllable ending in e i is held as e and e. It acts only when a further note
    // holds the syllable, so けい by itself stays "k e i".
    package_.Set(JapanesePackage::kMacron, "e,i e e\n");
    ASSERT_TRUE(Load());
    ExpectPhrases({
        {{"けい", "ー"}, "k e / e"},
        {{"けい", ""}, "k e / e"},
        {{"けい"}, "k e i"},
    });
    package_.Set(JapanesePackage::kMacron, "");
    ASSERT_TRUE(Load());
    // Without the entry the last vowel is repeated, here i.
    ExpectPhrases({{{"けい", "ー"}, "k e i / i"}});
}

TEST_F(JapaneseLyricAnalyzerTest, SyllableWithoutVowelKeepsItsConsonantsWhenNothingCanBeHeld) {
    ASSERT_TRUE(Load());
    LabelNotes notes;
    // The brackets give two consonants and no vowel, so the empty note after them has nothing to
    // sing and the consonants stay where they are.
    ASSERT_TRUE(notes.Add("[k,t]", kLanguageJapanese).ApplyPronunciation(nullptr));
    notes.Add("", kLanguageJapanese);
    EXPECT_TRUE(notes.ConvertWith(*analyzer_));
    EXPECT_EQ(notes.PhonemeText(), "k t / ");
}

TEST_F(JapaneseLyricAnalyzerTest, RomajiTableOnlyWhenAsked) {
    ASSERT_TRUE(Load(0));
    // The package holds the romaji table, but with 0 it is not used and the lyric stays unread.
    ExpectPhrases({{{"sakura"}, ""}});
    ASSERT_TRUE(Load(1));
    ExpectPhrases({
        {{"sakura"}, "s a|k u|r a"},
        {{"kya", "n"}, "ky a / N"},
        {{"kyaku", ""}, "ky a|k u / u"},
        {{"さくら"}, "s a|k u|r a"},
    });
    package_.Remove(JapanesePackage::kRomajiTable);
    // The missing table matters only if romaji is asked for; the same package still loads with 0.
    EXPECT_FALSE(Load(1));
    EXPECT_TRUE(Load(0));
}

TEST_F(JapaneseLyricAnalyzerTest, OnlyAcceptedEncodingsAreConverted) {
    ASSERT_TRUE(Load());
    for (const char* encoding : {"UTF-8", "utf8", "Utf_8", "utf-8"}) {
        LabelNotes notes;
        notes.Add("か", kLanguageJapanese);
        EXPECT_TRUE(notes.ConvertWith(*analyzer_, encoding));
        EXPECT_TRUE(notes[0].IsConverted()) << encoding;
        EXPECT_TRUE(analyzer_->IsAcceptedEncoding(encoding));
    }
    for (const char* encoding : {"Shift_JIS", "", "utf-16"}) {
        LabelNotes notes;
        notes.Add("か", kLanguageJapanese);
        // An encoding that is not in the list is no error: the call returns true and the notes are
        // left unconverted.
        EXPECT_TRUE(notes.ConvertWith(*analyzer_, encoding));
        EXPECT_FALSE(notes[0].IsConverted()) << encoding;
    }
}

TEST_F(JapaneseLyricAnalyzerTest, FlagSymbolsAndScoreMarksBecomeFlags) {
    ASSERT_TRUE(Load());
    // Several marks are combined: "(A)(X)" sets bits 23 and 0, and ＝ and ＋ set bits 30 and 29.
    // Marks may stand on either side of the kana. UNDEFINED sets no bit and does not disturb the
    // reading.
    const struct {
        const char* lyric;
        uint32_t flags;
    } cases[] = {
        {"か#", 1u << 28},  {"か＃", 1u << 28}, {"か(A)(X)", (1u << 23) | 1u}, {"＝か＋", (1u << 30) | (1u << 29)},
        {"かUNDEFINED", 0}, {"か", 0},
    };
    for (const auto& c : cases) {
        LabelNotes notes;
        notes.Add(c.lyric, kLanguageJapanese);
        notes.ConvertWith(*analyzer_);
        ASSERT_EQ(notes[0].PhonemeText(), "k a") << c.lyric;
        // Consonant and vowel carry the same flags.
        for (const ScorePhonemeInfo& phoneme : notes[0].Syllables()[0].phonemes) {
            EXPECT_EQ(phoneme.flags, c.flags) << c.lyric;
        }
    }
}

TEST_F(JapaneseLyricAnalyzerTest, ExplicitPronunciationsReplaceTheReading) {
    ASSERT_TRUE(Load());
    // For a note without a language the text before the brackets decides: か is within the
    // analyzer's characters, hello is not and is left alone. With no text before the brackets the
    // note is accepted. In "[k|i]" the k has no vowel and joins the next syllable.
    const struct {
        const char* lyric;
        int32_t language;
        const char* phonemes;
    } cases[] = {
        {"か[g,a|N]", kLanguageJapanese, "g a|N"}, {"か[g,a]", kLanguageNone, "g a"},
        {"hello[h,a]", kLanguageNone, ""},         {"hello[h,a]", kLanguageJapanese, "h a"},
        {"[k,i]", kLanguageNone, "k i"},           {"[k|i]", kLanguageJapanese, "k i"},
    };
    for (const auto& c : cases) {
        LabelNotes notes;
        // The range comes from the loaded package, so Load has to come first.
        ASSERT_TRUE(notes.Add(c.lyric, c.language).ApplyPronunciation(&analyzer_->GetCharRange()));
        notes.ConvertWith(*analyzer_);
        EXPECT_EQ(notes.PhonemeText(), c.phonemes) << c.lyric;
    }
    LabelNotes held;
    ASSERT_TRUE(held.Add("ー[o]", kLanguageJapanese).ApplyPronunciation(nullptr));
    held.ConvertWith(*analyzer_);
    ASSERT_EQ(held[0].Syllables().size(), 1u);
    // The lyric still marks the syllable as held, although its sound comes from the brackets.
    EXPECT_EQ(held[0].Syllables()[0].text, "1");
}

TEST_F(JapaneseLyricAnalyzerTest, AnswersForJapaneseOnly) {
    ASSERT_TRUE(Load());
    std::string out = "old";
    EXPECT_TRUE(analyzer_->IsConvertible(0, kLanguageJapanese, out));
    EXPECT_EQ(out, "");
    out = "old";
    EXPECT_FALSE(analyzer_->IsConvertible(0, kLanguageUsEnglish, out));
    // A refusal leaves out as it was, while a yes empties it.
    EXPECT_EQ(out, "old");
    EXPECT_TRUE(analyzer_->IsSupportedLanguage(kLanguageJapanese));
    EXPECT_FALSE(analyzer_->IsSupportedLanguage(kLanguageNone));
    analyzer_->GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil");
}

TEST_F(JapaneseLyricAnalyzerTest, BadPackagesDoNotLoad) {
    const struct {
        const char* file;
        const char* text;
        const char* what;
    } cases[] = {
        {JapanesePackage::kKanaTable, "か k a\nき\n", "table line without phonemes"},
        {JapanesePackage::kKanaTable, "か k a (open\n", "unclosed comment"},
        {JapanesePackage::kMacron, "k,a k,a\n", "macron line with two fields"},
        {JapanesePackage::kConfiguration, " = value\n", "configuration line without key"},
        {JapanesePackage::kConfiguration, "SCORE_MARKS = ＃;＃\n", "score mark given twice"},
    };
    for (const auto& c : cases) {
        // A new package for each case, so the one replaced file is the only cause of the failure.
        JapanesePackage package;
        package.Set(c.file, c.text);
        JapaneseLyricAnalyzer analyzer(kEncodings, 0);
        EXPECT_FALSE(analyzer.Load(package.Dictionary())) << c.what;
    }
    // The romaji table is not listed because it may be absent when romaji is 0.
    for (const char* file : {JapanesePackage::kKanaTable, JapanesePackage::kConfiguration, JapanesePackage::kMacron}) {
        JapanesePackage package;
        package.Remove(file);
        JapaneseLyricAnalyzer analyzer(kEncodings, 0);
        EXPECT_FALSE(analyzer.Load(package.Dictionary())) << file;
    }
}

TEST_F(JapaneseLyricAnalyzerTest, MissingVowelListFallsBackToTheFiveVowelsAndN) {
    // Replaces the whole configuration, so the vowel list is gone. The macron is set again because
    // the phrase below needs it.
    package_.Set(JapanesePackage::kConfiguration, "PHONEME_CL = cl\nMACRON = ー\n");
    ASSERT_TRUE(Load());
    LabelNotes notes;
    // N is among the default vowels and can be held by the second note.
    EXPECT_EQ(Convert({"かん", "ー"}, notes), "k a|N / N");
    EXPECT_EQ(notes[0].KindText(), "cv|v");
}

TEST_F(JapaneseLyricAnalyzerTest, ClearForgetsThePackage) {
    ASSERT_TRUE(Load());
    analyzer_->Clear();
    // The analyzer can still be called after Clear; it converts without failing and reads nothing.
    EXPECT_EQ(Convert({"か"}), "");
}
