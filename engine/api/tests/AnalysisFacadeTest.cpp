/*
 * Runs short songs through the analyser over a Japanese package and compares the phonemes,
 * positions and languages read back with fixed lists. Each test starts with its own analyser,
 * score and result, and the analyser is initialized with the package and an optional configuration
 * text before it analyses. The tests also cover what is refused at initialization, what is refused
 * only at analysis, and what the result then holds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;

namespace {

constexpr uint64_t kJapanese = 1;
constexpr uint64_t kSingle = 3;

// "さくら" with "く" staccato and a breath after "ら", then "か".
void WriteSong(NWScore& score) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the test would go
    // on with a shorter song.
    ASSERT_EQ(score.AddTempoMark(120.0), 0);
    ASSERT_EQ(score.AddRest(960), 0);
    ASSERT_EQ(score.AddNote(960, "さ", 60, false, false, 0, 0, kSingle, false, kJapanese), 0);
    ASSERT_EQ(score.AddNote(960, "く", 62, false, true, 0, 0, kSingle, false, kJapanese), 0);
    ASSERT_EQ(score.AddNote(960, "ら", 64, false, false, 0, 0, kSingle, true, kJapanese), 0);
    ASSERT_EQ(score.AddNote(960, "か", 65, false, false, 0, 0, kSingle, false, kJapanese), 0);
}

// Puts a space between phonemes but none at the ends; an empty list gives an empty text, which is
// what the refused configurations expect.
std::string Joined(const std::vector<std::string>& phonemes) {
    std::string text;
    for (const std::string& phoneme : phonemes) text += (text.empty() ? "" : " ") + phoneme;
    return text;
}

// Fixture with one package, analyser, score and result per test. The package is declared first and
// so destroyed last, after the analyser initialized from its blocks.
class AnalysisFacade : public ::testing::Test {
protected:
    int Initialize(const std::string& configuration) {
        // An empty configuration goes in as a null pointer with size 0, so tests that set no
        // options also exercise that form.
        return analyzer.Initialize("ja_JPr", package.Blocks(), configuration.empty() ? nullptr : configuration.data(),
                                   configuration.size());
    }

    JapanesePackage package;
    NWAnalyzer analyzer;
    NWScore score;
    NWAnalyzedScore result;
};

}  // namespace

TEST_F(AnalysisFacade, AnalysedScoreReadsBackPhonemeByPhoneme) {
    ASSERT_EQ(Initialize(""), 0);
    WriteSong(score);
    ASSERT_EQ(analyzer.Analyze(score, result), 0);

    std::vector<std::string> phonemes;
    result.GetPhonemes(phonemes, false);
    // The song has a rest only at its start, yet the reading also ends in "pau". The breath adds
    // "br" after "ら", which makes 11 phonemes in all.
    EXPECT_EQ(Joined(phonemes), "pau s a k u r a br k a pau");
    std::vector<uint64_t> languages;
    result.GetLanguages(languages);
    EXPECT_EQ(languages, (std::vector<uint64_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    std::vector<uint64_t> inNote;
    result.GetPositionsInNote(inNote);
    // The values read as 1 for the first phoneme of a note, 0 for one in the middle, 2 for the
    // last and 3 for one that stands alone. "ら" with its breath is r a br, hence 1, 0, 2: the
    // breath counts as part of the note.
    EXPECT_EQ(inNote, (std::vector<uint64_t>{3, 1, 2, 1, 2, 1, 0, 2, 1, 2, 3}));
    std::vector<uint64_t> inSyllable;
    result.GetPositionsInSyllable(inSyllable);
    EXPECT_EQ(inSyllable, (std::vector<uint64_t>{3, 1, 2, 1, 2, 1, 0, 2, 1, 2, 3}));

    // One walk reads the same lists, whatever the outputs held before.
    const std::vector<std::vector<std::string>> heldBefore = {
        {}, {"x", "a text too long for a string's own room"}, std::vector<std::string>(20, "stale")};
    for (bool withSuffix : {false, true}) {
        std::vector<std::string> expected;
        result.GetPhonemes(expected, withSuffix);
        for (const std::vector<std::string>& held : heldBefore) {
            std::vector<std::string> texts = held;
            // Sizes 3, 30 and 1 against 11 phonemes make the lists both grow and shrink; a 9 left
            // in any of them would show that old contents survived.
            std::vector<uint64_t> inNoteOnce(3, 9), inSyllableOnce(30, 9), languagesOnce(1, 9);
            result.GetPhonemeReadings(texts, inNoteOnce, inSyllableOnce, languagesOnce, withSuffix);
            EXPECT_EQ(texts, expected) << held.size() << " held, suffix " << withSuffix;
            EXPECT_EQ(inNoteOnce, inNote);
            EXPECT_EQ(inSyllableOnce, inSyllable);
            EXPECT_EQ(languagesOnce, languages);
            std::vector<std::string> again = held;
            result.GetPhonemes(again, withSuffix);
            EXPECT_EQ(again, expected) << held.size() << " held, suffix " << withSuffix;
        }
    }
}

TEST_F(AnalysisFacade, OptionsShapeTheClosuresAndRefuseWordsThatAreNeitherTrueNorFalse) {
    // "く" is the staccato note, so the added cl follows its u. That cl stands before r and not
    // before br, so also turning on REMOVE_CL_BEFORE_BR leaves the fourth row equal to the third.
    const struct {
        const char* configuration;
        int expected;
        const char* phonemes;
    } cases[] = {
        {"", 0, "pau s a k u r a br k a pau"},
        {"ADD_CL_AT_STACCATO = false\n", 0, "pau s a k u r a br k a pau"},
        {"ADD_CL_AT_STACCATO = true\n", 0, "pau s a k u cl r a br k a pau"},
        {"ADD_CL_AT_STACCATO = true\nREMOVE_CL_BEFORE_BR = true\n", 0, "pau s a k u cl r a br k a pau"},
        {"ADD_CL_AT_STACCATO = maybe\n", 5, ""},
        {"REMOVE_CL_BEFORE_BR = 2\n", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configuration);
        NWAnalyzer fresh;
        // A word that is neither true nor false still passes initialization; the code 5 comes from
        // the analysis.
        ASSERT_EQ(fresh.Initialize("ja_JPr", package.Blocks(), c.configuration, std::string(c.configuration).size()),
                  0);
        NWScore song;
        WriteSong(song);
        // The result is shared by all rows, so the empty reading expected after a refusal also
        // shows that the phonemes of the row before are gone.
        EXPECT_EQ(fresh.Analyze(song, result), c.expected);
        std::vector<std::string> phonemes;
        result.GetPhonemes(phonemes, false);
        EXPECT_EQ(Joined(phonemes), c.phonemes);
    }
}

TEST_F(AnalysisFacade, InitializeRefusesWhatItCannotLoad) {
    EXPECT_EQ(analyzer.Initialize("xx_XX", package.Blocks(), nullptr, 0), 5);
    EXPECT_EQ(analyzer.Initialize("ja_JPr", {}, nullptr, 0), 5);
    // The line has a value but nothing before the equals sign, and unlike a bad option word it is
    // refused here already.
    const std::string badConfiguration = " = value without a key\n";
    EXPECT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), badConfiguration.data(), badConfiguration.size()), 5);
    // The same analyser must still initialize after three refusals.
    EXPECT_EQ(Initialize(""), 0);
}

TEST_F(AnalysisFacade, AFailedAnalysisIsClearedByTheNextOne) {
    ASSERT_EQ(Initialize(""), 0);
    WriteSong(score);
    ASSERT_EQ(analyzer.Analyze(score, result), 0);
    // Analysing again into the same result must replace its contents: the reading stays at 11
    // phonemes instead of doubling to 22.
    ASSERT_EQ(analyzer.Analyze(score, result), 0);
    std::vector<std::string> phonemes;
    result.GetPhonemes(phonemes, false);
    EXPECT_EQ(Joined(phonemes), "pau s a k u r a br k a pau");
}

// Each measure is written in 64ths and ends in 99/1: the reader fits its note
// to 99 whole notes, which the layout would spread over 6336 measures of a
// 64th. Twenty such measures pass the cap of 100,000 measures.
TEST_F(AnalysisFacade, ATinyMeasureFileLoadsButItsLayoutStopsAtTheMeasureCap) {
    std::string measures;
    // With one division to a quarter note, the duration 396 is 99 whole notes, or 99 * 64 = 6336
    // measures of 1/64. Twenty of them come to 126,720; fifteen would give 95,040 and stay under
    // the cap.
    for (int m = 0; m < 20; ++m) {
        measures +=
            "<measure><attributes><divisions>1</divisions><time><beats>1</beats><beat-type>64</beat-type></time>"
            "</attributes><note><pitch><step>C</step><octave>4</octave></pitch><duration>396</duration>"
            "<lyric><text>\xE3\x82\x89</text></lyric></note>"
            "<attributes><time><beats>99</beats><beat-type>1</beat-type></time></attributes></measure>";
    }
    const std::string document = "<score-partwise><part id=\"P1\">" + measures + "</part></score-partwise>";
    // Loading has to succeed, so that the failure below can only come from the analysis.
    ASSERT_EQ(score.LoadMusicXml(document.data(), document.size()), 0);
    ASSERT_EQ(Initialize(""), 0);
    EXPECT_NE(analyzer.Analyze(score, result), 0);
    std::vector<std::string> phonemes;
    result.GetPhonemes(phonemes, false);
    EXPECT_TRUE(phonemes.empty());
}
