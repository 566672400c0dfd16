/*
 * Checks the Korean analyzer from loading its package to the phonemes it gives each note. The
 * fixture loads a valid package before every test, and most tests then build notes, convert them
 * as one phrase and compare the phoneme text, in which a slash parts notes and a bar parts
 * syllables within a note. The cases cover sound rules across notes, held notes, lyrics the
 * analyzer leaves alone, written-out pronunciations and packages that must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/lyrics/KoreanLyricAnalyzer.h"
#include "engine/lyrics/LyricConverterGroup.h"
#include "engine/lyrics/UnknownLyricConverter.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::KoreanPackage;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;

namespace {

// Each lyric becomes one note, and the notes of a case form one phrase, so sounds may pass from
// one to the next.
struct KoreanPhraseCase {
    std::vector<const char*> lyrics;
    const char* phonemes;
};

class KoreanLyricAnalyzerTest : public ::testing::Test {
protected:
    // A failed load ends the test here, before its body runs on an analyzer without data.
    void SetUp() override { ASSERT_TRUE(analyzer_.Load(package_.Dictionary())); }

    // Appends to the notes it is given, so pass an empty LabelNotes for each phrase. The
    // conversion is expected to return true even when a lyric such as "a" is left without
    // phonemes.
    std::string Convert(const std::vector<const char*>& lyrics, LabelNotes& notes) {
        for (const char* lyric : lyrics) notes.Add(lyric, kLanguageKorean);
        EXPECT_TRUE(notes.ConvertWith(analyzer_));
        return notes.PhonemeText();
    }

    void ExpectPhrases(const std::vector<KoreanPhraseCase>& cases) {
        for (const KoreanPhraseCase& c : cases) {
            // The joined lyrics serve only to name the case when it fails.
            std::string written;
            for (const char* lyric : c.lyrics) written += std::string(written.empty() ? "" : " / ") + lyric;
            LabelNotes notes;
            EXPECT_EQ(Convert(c.lyrics, notes), c.phonemes) << written;
        }
    }

    KoreanPackage package_;
    KoreanLyricAnalyzer analyzer_;
};

}  // namespace

TEST_F(KoreanLyricAnalyzerTest, SyllablesOnOneNoteOrSeveral) {
    LabelNotes notes;
    EXPECT_EQ(Convert({"사랑"}, notes), "s a|r a NG");
    EXPECT_EQ(notes[0].KindText(), "cv|cvc");
    for (const auto& syllable : notes[0].Syllables()) {
        EXPECT_EQ(syllable.language, kLanguageKorean);
        EXPECT_EQ(syllable.text, "0");
    }
    // Spaces around a lyric are ignored, as in " 나 "; a space inside one makes it unreadable, as a
    // later test shows.
    ExpectPhrases({
        {{"사", "랑"}, "s a / r a NG"},
        {{"시"}, "sh i"},
        {{"의", "희"}, "ui / h i"},
        {{" 나 "}, "n a"},
    });
}

TEST_F(KoreanLyricAnalyzerTest, RulesActAcrossNotesButNotAcrossBreathsOrSlashes) {
    // A final consonant moves to a following syllable that starts with a vowel, even on the next
    // note: "국", "이" gives "g u / g i". A slash stops this, so "밥/이" keeps its final P while "밥이"
    // gives "b a|b i".
    ExpectPhrases({
        {{"값이"}, "g a P|sh i"},
        {{"밥/이"}, "b a P|i"},
        {{"밥이"}, "b a|b i"},
        {{"국", "이"}, "g u / g i"},
        {{"국민"}, "g u NG|m i N"},
        {{"좋", "아"}, "j o / a"},
        {{"같", "이"}, "g a / ch i"},
    });
    LabelNotes notes;
    // The breath must be set before converting. It keeps the final K on the first note, where the
    // same lyrics without it give "g u / g i".
    notes.Add("국", kLanguageKorean).SetBreath();
    notes.Add("이", kLanguageKorean);
    notes.ConvertWith(analyzer_);
    EXPECT_EQ(notes.PhonemeText(), "g u K / i");
}

TEST_F(KoreanLyricAnalyzerTest, MarkersAndEmptyNotesHoldThePreviousVowel) {
    LabelNotes notes;
    EXPECT_EQ(Convert({"사", "-", "랑"}, notes), "s a / a / r a NG");
    // A held note takes over the final consonant: "사랑", "~" ends in "r a / a NG". Only the plain
    // vowel is held, so "냥" leaves "a NG" without its glide. An empty note at the start has no
    // vowel to hold and stays without phonemes.
    ExpectPhrases({
        {{"나", ""}, "n a / a"},
        {{"", "나"}, " / n a"},
        {{"사랑", "~"}, "s a|r a / a NG"},
        {{"냥", "-"}, "n ya / a NG"},
        {{"나", "-나"}, "n a / a|n a"},
        {{"나", "나-나"}, "n a / n a|n a"},
        {{"나", "/"}, "n a / a"},
    });
}

TEST_F(KoreanLyricAnalyzerTest, UnreadableLyricsAreLeftForTheNextConverter) {
    ExpectPhrases({
        {{"a"}, ""},
        {{"사 랑"}, ""},
        {{"ㄱ"}, "g"},
        {{"ㄱ가"}, "g g a"},
        // The lone ㅅ is read after 각, so fortition makes it ㅆ.
        {{"각ㅅ"}, "g a K ss"},
        {{"ㅏ"}, "a"},
    });
    UnknownLyricConverter fallback;
    LyricConverterGroup group;
    group.AddConf(&analyzer_);
    group.AddConf(&fallback);
    LabelNotes notes;
    // The analyzer reads the first note, and the second gets its "xx" from the fallback.
    notes.Add("사", kLanguageKorean);
    notes.Add("x", kLanguageKorean);
    notes.ConvertWith(group);
    EXPECT_EQ(notes.PhonemeText(), "s a / xx");
}

TEST_F(KoreanLyricAnalyzerTest, ExplicitPronunciationsAndFlags) {
    LabelNotes notes;
    // Within the brackets a bar parts syllables and a comma parts phonemes. The lyric before them
    // does not matter, so "hello" can be sung as "h e" in Korean, while the same note with no
    // language gets nothing from this analyzer.
    ASSERT_TRUE(notes.Add("사[s,a|r,a,NG]", kLanguageKorean).ApplyPronunciation(nullptr));
    ASSERT_TRUE(notes.Add("hello[h,e]", kLanguageKorean).ApplyPronunciation(nullptr));
    ASSERT_TRUE(notes.Add("hello[h,e]", kLanguageNone).ApplyPronunciation(nullptr));
    notes.Add("랑#", kLanguageKorean);
    notes.ConvertWith(analyzer_);
    EXPECT_EQ(notes.PhonemeText(), "s a|r a NG / h e /  / r a NG");
    // The "#" adds no phoneme but sets this flag on each phoneme of its note.
    for (const ScorePhonemeInfo& phoneme : notes[3].Syllables()[0].phonemes) EXPECT_EQ(phoneme.flags, 1u << 28);
}

TEST_F(KoreanLyricAnalyzerTest, AnswersForKoreanOnly) {
    // Starts with old text to show that a positive answer clears it.
    std::string out = "old";
    EXPECT_TRUE(analyzer_.IsConvertible(7, kLanguageKorean, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(analyzer_.IsConvertible(7, kLanguageJapanese, out));
    EXPECT_FALSE(analyzer_.IsSupportedLanguage(kLanguageNone));
    analyzer_.GetSilencePhoneme(out);
    EXPECT_EQ(out, "sil");
}

TEST_F(KoreanLyricAnalyzerTest, BadPackagesDoNotLoad) {
    {
        // The fixture's default version, 1.0, loads; a higher major or minor number alone is
        // enough for refusal.
        KoreanPackage package;
        package.SetVersion(2, 0);
        EXPECT_FALSE(KoreanLyricAnalyzer().Load(package.Dictionary()));
    }
    {
        KoreanPackage package;
        package.SetVersion(1, 1);
        EXPECT_FALSE(KoreanLyricAnalyzer().Load(package.Dictionary()));
    }
    {
        KoreanPackage package;
        package.Settings().Set("NASALIZATION_RULES", "ㄱ,-:ㅇ,ㄴ");
        EXPECT_FALSE(KoreanLyricAnalyzer().Load(package.Dictionary()));
    }
    {
        KoreanPackage package;
        std::vector<uint8_t> bytes = package.MakeFile();
        // The cuts leave an empty file, one that ends inside the second version word, one of half
        // the length and one that lacks just its last byte.
        for (size_t cut : {size_t{0}, size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
            ConstMemoryStream stream(bytes.data(), cut);
            StreamDictionary dictionary;
            dictionary.Add("ko_KR/dict.bin", stream);
            EXPECT_FALSE(KoreanLyricAnalyzer().Load(dictionary)) << cut;
        }
    }
    StreamDictionary empty;
    EXPECT_FALSE(KoreanLyricAnalyzer().Load(empty));
}

// "Arirang", the folk song: its first line, one syllable a note, with a
// held note that takes the coda of the note before, and the next line
// after a breath.
TEST_F(KoreanLyricAnalyzerTest, FolkSongLineBecomesTheExpectedSyllables) {
    LabelNotes notes;
    for (const char* lyric : {"아", "리", "랑", "-", "아", "리", "랑", "아", "라", "리", "요"}) {
        notes.Add(lyric, kLanguageKorean);
    }
    // Index 10 is "요", the last note so far, so this has to come before the second line is added.
    notes[10].SetBreath();
    for (const char* lyric : {"아", "리", "랑", "고", "개", "로", "", "넘", "어", "간", "다"}) {
        notes.Add(lyric, kLanguageKorean);
    }
    EXPECT_TRUE(notes.ConvertWith(analyzer_));
    // The first "랑" is followed by a hold and passes its NG on, while the later ones keep it. In
    // "넘", "어" the final consonant moves over and gives "n eo / m eo".
    EXPECT_EQ(notes.PhonemeText(),
              "a / r i / r a / a NG / a / r i / r a NG / a / r a / r i / yo / "
              "a / r i / r a NG / g o / g e / r o / o / n eo / m eo / g a N / d a");
    std::string kinds;
    for (size_t i = 0; i < notes.size(); ++i) kinds += notes[i].KindText() + " ";
    // The kinds follow the moved sounds: the held note is "vc", "어" after "넘" is "cv", and "yo"
    // counts as a plain "v".
    EXPECT_EQ(kinds, "v cv cv vc v cv cvc v cv cv v v cv cvc cv cv cv v cv cv cvc cv ");
}
