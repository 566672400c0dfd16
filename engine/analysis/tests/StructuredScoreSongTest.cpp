/*
 * Runs short songs in Japanese, Korean and Mandarin through a whole conversion and checks the
 * labels that come out. Each test initialises a converter from a language package, writes a table
 * of notes into a score, and lets Convert() lay the score out and fill in the phonemes. The result
 * is read back as phoneme text and as the flat list of contexts that a label writer collects for
 * one phoneme. The converter has to be initialised before Convert(), since the expected phonemes
 * depend on the package's dictionary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/SingerLabelWriter.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/SyllableLabel.h"
#include "engine/analysis/tests/StructuredScoreText.h"
#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/lyrics/ScoreConverter.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::KoreanPackage;
using nwsinger2::testing::LabelNotePhonemes;

namespace {

// Compared as a pointer, so a rest is a row without a lyric and no lyric text can be mistaken for
// one.
constexpr const char* kRest = nullptr;

// Rows are brace-initialised by position, so the order of the members matters; only the last one
// may be left out.
struct SongNote {
    const char* lyric;  // kRest for a rest
    int32_t step;
    uint64_t ticks;
    ScoreSyllabic syllabic = ScoreSyllabic::kSingle;
};

// Leaves the score unfixed: the caller still has to call Convert(), which closes it.
void Write(StructuredScore& score, const std::vector<SongNote>& song, uint32_t language) {
    score.SetEncoding("UTF-8");
    score.AddTempoMark(120.0);
    for (const SongNote& written : song) {
        ScoreNote note;
        note.duration = written.ticks;
        // A rest sets only its duration and relies on ScoreNote's defaults; its null lyric must
        // not reach the assignment below.
        if (written.lyric != kRest) {
            note.rest = false;
            note.lyric = written.lyric;
            note.language = language;
            // Steps count in semitones from C4, so step 2 is the D4 expected in the Japanese test.
            note.pitch = ScorePitch(written.step, 4);
            note.syllabic = written.syllabic;
        }
        score.AddNote(note);
    }
}

std::string Phonemes(const StructuredScore& score) {
    return LabelNotePhonemes(score.GetNotes(), true);
}

// The contexts of the note, syllable and phoneme labels of one phoneme, as
// a label maker writes them.
std::vector<std::string> LabelOf(const ScoreNoteLabeler& note, size_t syllable, size_t phoneme) {
    // All three labels share this writer. Its list is ordered by slot and not by call: the phoneme
    // is written last, yet its values are found at 0 and 3.
    SingerLabelWriter writer;
    NoteLabel noteLabel(writer);
    note.SetLabel(noteLabel);
    CurrentSyllableLabel syllableLabel(writer);
    note.GetSyllables().at(syllable).SetLabel(syllableLabel);
    CurrentPhonemeLabel phonemeLabel(writer, PhonemeLabel::kFlagFormatHex);
    note.GetSyllables().at(syllable).GetPhonemes().at(phoneme).SetLabel(phonemeLabel, 0);
    std::vector<std::string> contexts;
    for (uint64_t i = 0; i < writer.GetContexts().GetCount(); ++i) contexts.emplace_back(writer.GetContexts().Get(i));
    return contexts;
}

}  // namespace

TEST(StructuredScoreSong, JapanesePhraseIsLaidOutAndConverted) {
    JapanesePackage package;
    Configuration configuration;
    ScoreConverter converter;
    ASSERT_TRUE(converter.Initialize("ja_JPr", package.Dictionary(), configuration));

    StructuredScore score;
    // No note here is staccato, so the option must leave the phonemes without any "cl".
    score.SetAddClosureAtStaccato(true);
    Write(score,
          {{kRest, 0, 960},
           {"さ", 0, 960},
           {"く", 2, 960},
           {"ら", 4, 1920},
           {kRest, 0, 960},
           {"か", 5, 480},
           {"ぜ", 4, 480}},
          kLanguageJapanese);
    ASSERT_TRUE(score.Convert(converter));

    EXPECT_EQ(Phonemes(score), "pau:p / s:c a:v / k:c u:v / r:c a:v / pau:p / k:c a:v / z:c e:v / pau:p");
    // The seven notes last 5760 ticks, one and a half 4/4 measures. A closing rest of 1920 ticks
    // fills the second measure and makes the eighth label note.
    EXPECT_EQ(score.GetTotal(), 8u);
    ASSERT_EQ(score.GetPhrases().size(), 2u);
    EXPECT_EQ(score.GetPhrases()[0]->GetCount(), 3u);
    EXPECT_EQ(score.GetPhrases()[1]->GetCount(), 2u);
    EXPECT_EQ(score.GetMeasures().size(), 2u);

    // "く": second of three sung notes, in the first measure after a rest.
    const ScoreNoteLabeler& ku = *score.GetNotes()[2];
    const std::vector<std::string> contexts = LabelOf(ku, 0, 0);
    const std::vector<std::string> syllableContexts(contexts.begin() + 21, contexts.begin() + 26);
    EXPECT_EQ(syllableContexts, (std::vector<std::string>{"2", "1", "1", "JPN", "0"}));
    EXPECT_EQ(contexts[0], "c");
    EXPECT_EQ(contexts[3], "k");
    // e1..e8: pitch, relative pitch, key, beat, tempo, syllables, length.
    const std::vector<std::string> note(contexts.begin() + 40, contexts.begin() + 48);
    // At tempo 120 a quarter of 960 ticks lasts 0.5 s, written as 50 hundredths. The 24 is the
    // same length at 40 ticks a unit, or 96 units to a 4/4 measure.
    EXPECT_EQ(note, (std::vector<std::string>{"D4", "2", "0", "4/4", "120", "1", "50", "24"}));
}

TEST(StructuredScoreSong, KoreanPhraseIsLaidOutAndConverted) {
    KoreanPackage package;
    Configuration configuration;
    ScoreConverter converter;
    ASSERT_TRUE(converter.Initialize("ko_KR", package.Dictionary(), configuration));

    StructuredScore score;
    Write(score, {{"사", 0, 960}, {"랑", 2, 960}, {"해", 4, 1920}, {kRest, 0, 960}, {"요", 5, 960}}, kLanguageKorean);
    ASSERT_TRUE(score.Convert(converter));

    EXPECT_EQ(Phonemes(score), "s:c a:v / r:c a:v NG:c / h:c e:v / pau:p / yo:v / pau:p");
    // Index 2 picks NG, the final consonant, so the language is read from a phoneme other than the
    // first.
    const std::vector<std::string> contexts = LabelOf(*score.GetNotes()[1], 0, 2);
    EXPECT_EQ(contexts[24], "KOR");
}

TEST(StructuredScoreSong, MandarinWordKeepsTogetherAcrossARest) {
    ChinesePackage package("zh_CN");
    Configuration configuration;
    ScoreConverter converter;
    ASSERT_TRUE(converter.Initialize("zh_CN", package.Dictionary(), configuration));

    StructuredScore score;
    // The durations add up to exactly 3840 ticks, one measure, so the last "pau" expected below is
    // a rest added after the bar line.
    Write(
        score,
        {{"中", 0, 960, ScoreSyllabic::kBegin}, {kRest, 0, 480}, {"国", 2, 960, ScoreSyllabic::kEnd}, {"人", 4, 1440}},
        kLanguageMandarin);
    ASSERT_TRUE(score.Convert(converter));
    // The word is looked up whole although a rest stands inside it, and each
    // note still sings its own character.
    EXPECT_EQ(LabelNotePhonemes(score.GetNotes()), "zh ong / pau / g uo / r en / pau");
    const ScoreSyllableLabeler& guo = score.GetNotes()[2]->GetSyllables().at(0);
    EXPECT_EQ(guo.GetText(), "2");
    const std::vector<std::string> contexts = LabelOf(*score.GetNotes()[2], 0, 0);
    // The last of these slots repeats the syllable's text, "2"; for the Japanese syllable it is
    // "0".
    EXPECT_EQ(std::vector<std::string>(contexts.begin() + 21, contexts.begin() + 26),
              (std::vector<std::string>{"2", "1", "1", "CHI", "2"}));
}
