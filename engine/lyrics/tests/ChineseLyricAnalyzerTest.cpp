/*
 * Checks the Chinese analyzers from lyrics to phonemes and tones. Most tests list notes with the
 * text they should sing; the fixture loads a Mandarin package, Convert builds and converts the
 * notes, and Sung flattens the result into one string to compare. The remaining tests cover
 * explicit pronunciations, fallback through a converter group, language questions and packages
 * that must be refused. Expected strings depend on the contents of the package fixture, so a
 * change there can alter them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Languages.h"
#include "engine/lyrics/ChineseLyricAnalyzer.h"
#include "engine/lyrics/LyricConverterGroup.h"
#include "engine/lyrics/UnknownLyricConverter.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;

namespace {

// One note of a test case. The default syllabic lets a case name just the lyric when the note is a
// word of its own.
struct Note {
    const char* lyric;
    ScoreSyllabic syllabic = ScoreSyllabic::kSingle;
};

// Each note's syllables as "phonemes:tone", syllables by "|", notes by " / ".
std::string Sung(const LabelNotes& notes) {
    std::string text;
    for (size_t i = 0; i < notes.size(); ++i) {
        if (i > 0) text += " / ";
        // The cast is needed to call members that are not const; the syllables are only read
        // through it.
        const auto& syllables = const_cast<LabelNotes&>(notes)[i].Syllables();
        for (size_t s = 0; s < syllables.size(); ++s) {
            if (s > 0) text += "|";
            for (size_t p = 0; p < syllables[s].phonemes.size(); ++p) {
                text += (p == 0 ? "" : " ") + syllables[s].phonemes[p].phoneme;
            }
            // Written once per syllable, even one without phonemes. A note without syllables adds
            // nothing, so an unread note shows up as an empty place between the separators.
            text += ":" + syllables[s].text;
        }
    }
    return text;
}

// Loads a fresh Mandarin package for each test, so no test sees what another did to its analyzer.
class ChineseLyricAnalyzerTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so a broken package shows up as
    // one failure and not as many wrong strings.
    void SetUp() override { ASSERT_TRUE(mandarin_.Load(package_.Dictionary())); }

    std::string Convert(ChineseLyricAnalyzer& analyzer, const std::vector<Note>& lyrics, int32_t language) {
        LabelNotes notes;
        for (const Note& note : lyrics) notes.Add(std::make_unique<LabelNote>(note.lyric, language, note.syllabic));
        // Conversion has to report success even when a lyric cannot be read: "qqq" returns true
        // and gives an empty string.
        EXPECT_TRUE(notes.ConvertWith(analyzer));
        return Sung(notes);
    }

    void ExpectSung(const std::vector<std::pair<std::vector<Note>, const char*>>& cases) {
        for (const auto& [lyrics, sung] : cases) {
            // The first lyric is printed on failure to show which entry of the table is wrong.
            EXPECT_EQ(Convert(mandarin_, lyrics, kLanguageMandarin), sung) << lyrics[0].lyric;
        }
    }

    ChinesePackage package_{"zh_CN"};
    MandarinLyricAnalyzer mandarin_;
};

}  // namespace

// Covers tone digits, tone marks, the apostrophe and the final r. Pinyin without a tone gets tone
// 1, and letters that form no syllable are skipped, so "ni3qqq4ma" keeps its two ends. An empty
// lyric holds the vowel before it: "ma3" continues as "a", whereas "hao3" is split into "h a" and
// "o" by a stretch rule. A syllable spelled over two notes, "zho" and "ng1", is read whole and
// then held.
TEST_F(ChineseLyricAnalyzerTest, PinyinOnNotes) {
    ExpectSung({
        {{{"ni3hao3"}}, "n i:3|h ao:3"},
        {{{"ma"}}, "m a:1"},
        {{{"ma'ma"}}, "m a:1|m a:1"},
        {{{"Mā"}}, "m a:1"},
        {{{"zho", ScoreSyllabic::kBegin}, {"ng1", ScoreSyllabic::kEnd}}, "zh ong:1 / ong:1"},
        {{{"ma3"}, {""}, {""}}, "m a:3 / a:3 / a:3"},
        {{{"hao3"}, {""}}, "h a:3 / o:3"},
        {{{"xi1'an1"}}, "x i:1|an:1"},
        {{{"huār"}}, "h ua r:1"},
        {{{"long2"}}, "l ong:2"},
        {{{"qqq"}}, ""},
        {{{"ni3qqq4ma"}}, "n i:3|m a:1"},
    });
}

// Character readings depend on the word: 长 alone is "ch ang:2", but in 长大 it is "zh ang:3". The
// same 中国 is tested as a marked word, as two single notes and within one lyric, and the reading
// has to agree. An empty note inside a word holds the syllable before it without breaking the
// lookup.
TEST_F(ChineseLyricAnalyzerTest, HanziWordsOverNotes) {
    ExpectSung({
        // A word over its notes is looked up whole, which chooses the reading
        // of each character, and each note sings its own characters.
        {{{"中", ScoreSyllabic::kBegin}, {"国", ScoreSyllabic::kEnd}}, "zh ong:1 / g uo:2"},
        {{{"中"}, {"国"}}, "zh ong:1 / g uo:2"},
        {{{"中国人"}}, "zh ong:1|g uo:2|r en:2"},
        {{{"中", ScoreSyllabic::kBegin}, {"国", ScoreSyllabic::kMiddle}, {"人", ScoreSyllabic::kEnd}},
         "zh ong:1 / g uo:2 / r en:2"},
        {{{"中国", ScoreSyllabic::kBegin}, {"人", ScoreSyllabic::kEnd}}, "zh ong:1|g uo:2 / r en:2"},
        {{{"长", ScoreSyllabic::kBegin}, {"大", ScoreSyllabic::kEnd}}, "zh ang:3 / d a:4"},
        {{{"西", ScoreSyllabic::kBegin}, {"安", ScoreSyllabic::kEnd}}, "x i:1 / an:1"},
        {{{"中", ScoreSyllabic::kBegin}, {"", ScoreSyllabic::kMiddle}, {"国", ScoreSyllabic::kEnd}},
         "zh ong:1 / ong:1 / g uo:2"},
        // One syllable read from two characters is held over both notes.
        {{{"花", ScoreSyllabic::kBegin}, {"儿", ScoreSyllabic::kEnd}}, "h ua:1 / ua r:1"},
        {{{"长"}}, "ch ang:2"},
        {{{"西安"}}, "x i:1|an:1"},
        {{{"花儿"}}, "h ua r:1"},
        {{{"好#"}}, "h ao:3"},
    });
    LabelNotes notes;
    notes.Add("好#", kLanguageMandarin);
    notes.ConvertWith(mandarin_);
    // The trailing "#" leaves the phonemes as they are and shows up only as bit 28 in their flags,
    // which the Sung text cannot show.
    for (const auto& phoneme : notes[0].Syllables()[0].phonemes) EXPECT_EQ(phoneme.flags, 1u << 28);
}

// A syllable without a tone symbol gets tone 1, and the neutral dot gives tone 0 whether it stands
// before or after the letters. In the last case the tone symbol arrives with the second note, yet
// both notes carry tone 3, so the word is read as a whole before it is divided.
TEST_F(ChineseLyricAnalyzerTest, BopomofoOnNotes) {
    ExpectSung({
        {{{"ㄋㄧˇ"}, {"ㄏㄠˇ"}}, "n i:3 / h ao:3"},
        {{{"ㄇㄚ˙"}}, "m a:0"},
        {{{"˙ㄉㄜ"}}, "d e:0"},
        {{{"ㄓㄨㄥ"}}, "zh ong:1"},
        {{{"ㄇ", ScoreSyllabic::kBegin}, {"ㄚˇ", ScoreSyllabic::kEnd}}, "m a:3 / a:3"},
    });
}

TEST_F(ChineseLyricAnalyzerTest, ExplicitPronunciationsAndUnreadableLyrics) {
    LabelNotes notes;
    // The bracketed phonemes are applied before conversion, which has to leave them alone. The
    // digit on the last one becomes the tone of the syllable: "a3" is sung as "a" with tone 3.
    ASSERT_TRUE(notes.Add("ma[m,a3]", kLanguageMandarin).ApplyPronunciation(nullptr));
    notes.Add("xyz", kLanguageMandarin);
    notes.Add("ni3", kLanguageMandarin);
    EXPECT_TRUE(notes.ConvertWith(mandarin_));
    // The unreadable middle note stays empty and does not stop the notes after it from being read.
    EXPECT_EQ(Sung(notes), "m a:3 /  / n i:3");

    UnknownLyricConverter fallback;
    LyricConverterGroup group;
    // The fallback is added after the analyzer. The result shows that it fills just the note the
    // analyzer left empty: "xyz" becomes "xx", while 你 keeps its own phonemes.
    group.AddConf(&mandarin_);
    group.AddConf(&fallback);
    LabelNotes grouped;
    grouped.Add("xyz", kLanguageMandarin);
    grouped.Add("你", kLanguageMandarin);
    grouped.ConvertWith(group);
    EXPECT_EQ(grouped.PhonemeText(), "xx / n i");
}

// Each analyzer accepts its own variety of Mandarin and refuses the other, although both are
// Chinese.
TEST_F(ChineseLyricAnalyzerTest, LanguagesAndQuestions) {
    TaiwaneseLyricAnalyzer taiwanese;
    std::string out;
    EXPECT_TRUE(mandarin_.IsSupportedLanguage(kLanguageMandarin));
    EXPECT_FALSE(mandarin_.IsSupportedLanguage(kLanguageTaiwaneseMandarin));
    EXPECT_TRUE(taiwanese.IsSupportedLanguage(kLanguageTaiwaneseMandarin));
    EXPECT_FALSE(taiwanese.IsSupportedLanguage(kLanguageMandarin));
    // On success the number comes back as text, 3 as "3". On refusal the output has to stay
    // untouched, which the "kept" value below makes visible.
    EXPECT_TRUE(mandarin_.IsConvertible(3, kLanguageMandarin, out));
    EXPECT_EQ(out, "3");
    out = "kept";
    EXPECT_FALSE(mandarin_.IsConvertible(3, kLanguageTaiwaneseMandarin, out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(taiwanese.IsConvertible(4, kLanguageTaiwaneseMandarin, out));
    EXPECT_EQ(out, "4");
    mandarin_.GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil");
    taiwanese.GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil");
    // The Taiwanese analyser reads its own folder only.
    EXPECT_FALSE(taiwanese.Load(package_.Dictionary()));
}

TEST_F(ChineseLyricAnalyzerTest, BadPackagesDoNotLoad) {
    // One way to spoil a valid package, with a name to print on failure. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Damage {
        const char* what;
        void (*apply)(ChinesePackage&);
    };
    const Damage damages[] = {
        {"version 1.1", [](ChinesePackage& p) { p.SetVersion(1, 1); }},
        {"version 2.0", [](ChinesePackage& p) { p.SetVersion(2, 0); }},
        {"empty bopomofo section", [](ChinesePackage& p) { p.Sections()[0].clear(); }},
        {"empty hanzi section", [](ChinesePackage& p) { p.Sections()[1].clear(); }},
        {"empty syllable section", [](ChinesePackage& p) { p.Sections()[2].clear(); }},
        {"bad hanzi table", [](ChinesePackage& p) { p.Sections()[1] = "ni3\n"; }},
        {"bad syllable table", [](ChinesePackage& p) { p.Sections()[2] = "ma\n"; }},
        {"no initial model", [](ChinesePackage& p) { p.LeaveOut("chinese.initial.bin"); }},
        {"no final model", [](ChinesePackage& p) { p.LeaveOut("chinese.final.bin"); }},
        {"no dictionary", [](ChinesePackage& p) { p.LeaveOut("dict.bin"); }},
        {"cut model", [](ChinesePackage& p) { p.InitialModel().resize(p.InitialModel().size() / 2); }},
    };
    for (const Damage& damage : damages) {
        // A new package for each entry keeps one damage from adding to the next, so a refusal is
        // due to the named cause alone.
        ChinesePackage package("zh_CN");
        damage.apply(package);
        MandarinLyricAnalyzer analyzer;
        EXPECT_FALSE(analyzer.Load(package.Dictionary())) << damage.what;
        // Nothing is left loaded: the syllable models are gone too.
        LabelNotes notes;
        notes.Add("ma1", kLanguageMandarin);
        // Using an analyzer after a failed load is an error of the caller and is reported as
        // std::logic_error, not as an unread note.
        EXPECT_THROW(notes.ConvertWith(analyzer), std::logic_error) << damage.what;
    }
    ChinesePackage package("zh_CN");
    const std::vector<uint8_t> file = package.MakeDictionaryFile();
    for (size_t cut : {size_t{3}, size_t{40}, file.size() / 2, file.size() - 1}) {
        ConstMemoryStream stream(file.data(), cut);
        StreamDictionary dictionary = package.Dictionary();
        StreamDictionary cutDictionary;
        cutDictionary.Add("zh_CN/dict.bin", stream);
        MandarinLyricAnalyzer analyzer;
        EXPECT_FALSE(analyzer.Load(cutDictionary)) << cut;
    }
}

// "Twinkle, twinkle, little star" as Chinese children sing it, one
// character a note, with a held note between the lines.
TEST_F(ChineseLyricAnalyzerTest, SongLineForBothLanguages) {
    // The empty eighth note follows 晶, so it continues that syllable as "ing:1".
    const std::vector<Note> simplified = {{"一"}, {"闪"}, {"一"}, {"闪"}, {"亮"}, {"晶"}, {"晶"}, {""},
                                          {"满"}, {"天"}, {"都"}, {"是"}, {"小"}, {"星"}, {"星"}};
    const char* sung =
        "i:1 / sh an:3 / i:1 / sh an:3 / l iang:4 / j ing:1 / j ing:1 / ing:1 / "
        "m an:3 / t ian:1 / d ou:1 / sh iii:4 / x iao:3 / x ing:1 / x ing:1";
    EXPECT_EQ(Convert(mandarin_, simplified, kLanguageMandarin), sung);

    // The package has to be made for zh_TW, as the Taiwanese analyzer does not load one made for
    // zh_CN.
    ChinesePackage taiwanesePackage("zh_TW");
    TaiwaneseLyricAnalyzer taiwanese;
    ASSERT_TRUE(taiwanese.Load(taiwanesePackage.Dictionary()));
    // Only three notes differ between the scripts, at indices 1, 3 and 8; the other characters are
    // written the same. Both languages can therefore be held to the same sung text.
    std::vector<Note> traditional = simplified;
    traditional[1].lyric = "閃";
    traditional[3].lyric = "閃";
    traditional[8].lyric = "滿";
    EXPECT_EQ(Convert(taiwanese, traditional, kLanguageTaiwaneseMandarin), sung);
    EXPECT_EQ(Convert(taiwanese, {{"一"}, {"閃"}}, kLanguageTaiwaneseMandarin), "i:1 / sh an:3");
    // The simplified form is not found in the Taiwanese package, so the note stays empty. This
    // shows that the match above comes from the traditional characters.
    EXPECT_EQ(Convert(taiwanese, {{"闪"}}, kLanguageTaiwaneseMandarin), "");
}
