/*
 * Feeds small Unit elements, written as text and parsed by ParseXmlText, to ReadSingerScore,
 * ReadSingerUnit and ReadCurve. The score tests mostly go through ReadCalls, which turns the
 * reader's output into the lines of a RecordingScore, so order, splitting and refused calls show
 * up as plain text. The other tests look at the globals and curves left in an NWSingerData or a
 * vector. Malformed numbers are expected as exceptions, while a missing element is expected as
 * result 5.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/tests/MarkerShorthands.h"
#include "synthesisdata/QspSingerReader.h"
#include "synthesisdata/tests/QspText.h"
#include "synthesisdata/tests/RecordingScore.h"

using namespace nwsynthesisdata;
using nwsynthesisdata::testing::N;
using nwsynthesisdata::testing::U;

namespace {

// In the cases below a 4/4 measure is 3840 ticks and a quarter note 960.
const std::string kFourFourAt120 =
    "<Tempo><Sound Clock=\"0\" Tempo=\"120\"/></Tempo><Beat><Time Clock=\"0\" Beats=\"4\" BeatType=\"4\"/></Beat>";

// Tempo and Beat go in front of Score inside a Song. Other tests put the three directly under
// Unit, and the reader has to find them in both places.
std::string Unit(const std::string& marks, const std::string& score, const std::string& scoreAttributes = "") {
    return "<Unit><Song>" + marks + "<Score" + scoreAttributes + ">" + score + "</Score></Song></Unit>";
}

// Clock and duration are strings so that a test can pass text that is no number. The pitch is
// octave * 12 + step, here 5 * 12 + 9 = 69, which is the 69 in kNoteLa.
std::string Note(const std::string& clock, const std::string& duration, const std::string& extra = "") {
    return "<Note Clock=\"" + clock + "\" Duration=\"" + duration +
           "\" PitchStep=\"9\" PitchOctave=\"5\" Lyric=\"la\"" + extra + "/>";
}

// Returns the calls even when the read is refused, so a caller can check both the result and that
// nothing reached the score. The parsed pointer is dereferenced unchecked, so the text must be
// well formed.
std::vector<std::string> ReadCalls(const std::string& unit, uint64_t expectedResult = 0) {
    RecordingScore score;
    EXPECT_EQ(ReadSingerScore(*ParseXmlText(unit), score), expectedResult) << unit;
    return score.calls;
}

const std::string kNoteLa = "'la' 69 tie 0 slur 0 syl 3 lang 0";

}  // namespace

// The closing rest fills the measure in progress and adds one more. A note ending at 960 gets 2880
// + 960 = 3840 to the barline's next measure end, counted as 6720 in total up to 7680; a note
// ending at 3840 is already on a barline and gets just 3840. A later mark moves the end: dynamics
// at 5760 lie in the second measure, so the rest runs from there to 11520. Without a usable time
// signature there is no measure length and no closing rest.
TEST(QspSingerReader, MarksRestsAndNotesArriveInTimeOrderWithAClosingRest) {
    const struct {
        const char* what;
        std::string unit;
        std::vector<std::string> calls;
    } cases[] = {
        {"one note on the downbeat",
         Unit(kFourFourAt120, Note("0", "960")),
         {"tempo 120", "beat 4/4", "note 960 " + kNoteLa, "rest 6720"}},
        {"a whole-measure note",
         Unit(kFourFourAt120, Note("0", "3840")),
         {"tempo 120", "beat 4/4", "note 3840 " + kNoteLa, "rest 3840"}},
        {"a note across a tempo change is split into tied parts",
         Unit("<Tempo><Sound Clock=\"0\" Tempo=\"120\"/><Sound Clock=\"1920\" Tempo=\"90\"/></Tempo>"
              "<Beat><Time Clock=\"0\" Beats=\"4\" BeatType=\"4\"/></Beat>",
              Note("960", "1920", " SlurStart=\"true\"")),
         {"tempo 120", "beat 4/4", "rest 960", "note 960 'la' 69 tie 1 slur 1 syl 3 lang 0", "tempo 90",
          "note 960 '' 69 tie 2 slur 0 syl 3 lang 0", "rest 4800"}},
        {"two tempos at one clock: the first only",
         Unit("<Tempo><Sound Clock=\"0\" Tempo=\"100\"/><Sound Clock=\"0\" Tempo=\"200\"/></Tempo>"
              "<Beat><Time Clock=\"0\" Beats=\"3\" BeatType=\"4\"/></Beat>",
              Note("0", "2880")),
         {"tempo 100", "beat 3/4", "note 2880 " + kNoteLa, "rest 2880"}},
        {"a mark after the last note",
         Unit(kFourFourAt120, Note("0", "960") + "<Dynamics Clock=\"5760\" Value=\"7\"/>"),
         {"tempo 120", "beat 4/4", "note 960 " + kNoteLa, "rest 4800", "dynamics 7", "rest 5760"}},
        {"key and dynamics marks, incomplete marks skipped",
         Unit(kFourFourAt120,
              "<Key Clock=\"0\" Fifths=\"-2\" Mode=\"1\"/><Key Clock=\"0\" Mode=\"0\"/><Dynamics Clock=\"0\"/>" +
                  Note("0", "3840")),
         {"tempo 120", "beat 4/4", "key 1 -2", "note 3840 " + kNoteLa, "rest 3840"}},
        {"hyphen, phonetic and flags",
         Unit(kFourFourAt120,
              "<Note Clock=\"0\" Duration=\"3840\" PitchStep=\"0\" PitchOctave=\"4\" Lyric=\"-la\" Phonetic=\"l a\""
              " SlurStart=\"TRUE\" SlurStop=\"true\" Accent=\"True\" Breath=\"yes\" Syllabic=\"2\" "
              "Language=\"ko_KR\"/>"),
         {"tempo 120", "beat 4/4", "note 3840 'la[l a]' 48 tie 0 slur 1 syl 0 lang 5 accent", "rest 3840"}},
        {"an unknown language is 0",
         Unit(kFourFourAt120, Note("0", "3840", " Language=\"en_AU\"")),
         {"tempo 120", "beat 4/4", "note 3840 " + kNoteLa, "rest 3840"}},
        {"a note of length 0 ends the notes but not the marks",
         Unit(kFourFourAt120 + "<Beat/>", Note("0", "0") + Note("0", "960") + "<Dynamics Clock=\"1920\" Value=\"3\"/>"),
         {"tempo 120", "beat 4/4", "!note 0 " + kNoteLa, "rest 1920", "dynamics 3", "rest 5760"}},
        {"a pitch above 127 ends the notes",
         Unit(kFourFourAt120, Note("0", "960") +
                                  "<Note Clock=\"960\" Duration=\"960\" PitchStep=\"8\" PitchOctave=\"10\"/>" +
                                  Note("1920", "960")),
         {"tempo 120", "beat 4/4", "note 960 " + kNoteLa, "rest 6720"}},
        {"a note without a pitch ends the notes",
         Unit(kFourFourAt120, "<Note Clock=\"0\" Duration=\"960\"/>" + Note("0", "960")),
         {"tempo 120", "beat 4/4", "rest 3840"}},
        {"beat type 0 gives no closing rest",
         Unit("<Tempo/><Beat><Time Clock=\"0\" Beats=\"4\" BeatType=\"0\"/></Beat>", Note("0", "960")),
         {"beat 4/0", "note 960 " + kNoteLa}},
        {"no time signature gives no closing rest",
         Unit("<Tempo/><Beat/>", Note("480", "960")),
         {"rest 480", "note 960 " + kNoteLa}},
        {"a note before the position is written at the position",
         Unit(kFourFourAt120, Note("0", "1920") + Note("960", "960")),
         {"tempo 120", "beat 4/4", "note 1920 " + kNoteLa, "note 960 " + kNoteLa, "rest 5760"}},
    };
    // Each case also expects result 0: a note that ends the notes early, such as one of length 0
    // or of pitch 10 * 12 + 8 = 128, does not make the read fail. Flags count as true in any of
    // the spellings "TRUE", "True" and "true", but "yes" does not count, and a slur start wins
    // over a stop on the same note.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadCalls(c.unit), c.calls) << c.what;
    }
}

// The note covers 0 to 2880 and is cut at 960 and 1920. Only the first part keeps the lyric; the
// ties run 1, 0, 2 for start, middle and stop. The slur stop belongs to the last part, whereas a
// slur start goes to the first, as the tempo change case above shows.
TEST(QspSingerReader, ANoteAcrossTwoMarkClocksHasThreeTiedParts) {
    const std::string unit = Unit(
        "<Tempo><Sound Clock=\"0\" Tempo=\"120\"/><Sound Clock=\"960\" Tempo=\"80\"/></Tempo>"
        "<Beat><Time Clock=\"0\" Beats=\"4\" BeatType=\"4\"/><Time Clock=\"1920\" Beats=\"3\" BeatType=\"4\"/></Beat>",
        Note("0", "2880", " SlurStop=\"true\""));
    EXPECT_EQ(ReadCalls(unit),
              (std::vector<std::string>{"tempo 120", "beat 4/4", "note 960 'la' 69 tie 1 slur 0 syl 3 lang 0",
                                        "tempo 80", "note 960 '' 69 tie 0 slur 0 syl 3 lang 0", "beat 3/4",
                                        "note 960 '' 69 tie 2 slur 2 syl 3 lang 0", "rest 4800"}));
}

// The empty call lists show that the three elements are looked up before anything is written to
// the score.
TEST(QspSingerReader, AMissingTempoBeatOrScoreIsRefused) {
    EXPECT_EQ(ReadCalls("<Unit><Beat/><Score/></Unit>", 5), std::vector<std::string>{});
    EXPECT_EQ(ReadCalls("<Unit><Tempo/><Score/></Unit>", 5), std::vector<std::string>{});
    EXPECT_EQ(ReadCalls("<Unit><Tempo/><Beat/></Unit>", 5), std::vector<std::string>{});
}

TEST(QspSingerReader, NumbersThatAreNoneOrNegativeThrow) {
    RecordingScore score;
    EXPECT_THROW(ReadSingerScore(*ParseXmlText(Unit(kFourFourAt120, Note("x", "960"))), score), std::invalid_argument);
    EXPECT_THROW(ReadSingerScore(*ParseXmlText(Unit(kFourFourAt120, Note("-1", "960"))), score), std::invalid_argument);
    // Twenty nines exceed the largest 64-bit value, about 1.8e19, so this is a range error and not
    // a malformed number.
    EXPECT_THROW(ReadSingerScore(*ParseXmlText(Unit(kFourFourAt120, Note("0", "99999999999999999999"))), score),
                 std::out_of_range);
}

// Alpha is stored as value / 20 + 0.55, so 0.6 reads as (0.6 - 0.55) * 20 = 1. PitchShift is
// stored as a frequency against 440, so 880 reads as log(880 / 440) = log 2.
TEST(QspSingerReader, GlobalsAreReadInTheirStoredForms) {
    NWSingerData data;
    const auto unit = ParseXmlText(Unit(kFourFourAt120, "",
                                        " Alpha=\"0.6\" Husky=\"0.5\" Tune=\"2\" PitchShift=\"880\" Emotion0=\"0.25\""
                                        " Emotion2=\"0.5\" Vibrato=\"False\" VibAmp=\"0.75\" VibFrq=\"1.5\""));
    ASSERT_EQ(ReadSingerUnit(*unit, data), 0u);
    EXPECT_NEAR(data.GetAlpha(), 1.0, 1e-12);
    EXPECT_EQ(data.GetHusky(), 0.5);
    EXPECT_EQ(data.GetTune(), 2);
    EXPECT_NEAR(data.GetPitchShift(), std::log(2.0), 1e-12);
    std::vector<double> emotion;
    data.GetEmotion(emotion);
    // Emotion weights are read from index 0 up to the first gap: Emotion1 is absent, so Emotion2
    // is not taken.
    EXPECT_EQ(emotion, std::vector<double>{0.25});
    // Vibrato is "False" with a capital here and the amplitude stays; the lower-case "false" below
    // is what sets it to 0.
    EXPECT_EQ(data.GetVibratoAmplitude(), 0.75);
    EXPECT_EQ(data.GetVibratoFrequency(), 1.5);

    NWSingerData off;
    ASSERT_EQ(ReadSingerUnit(*ParseXmlText(Unit(kFourFourAt120, "", " Vibrato=\"false\" VibAmp=\"0.75\"")), off), 0u);
    EXPECT_EQ(off.GetVibratoAmplitude(), 0.0);
    EXPECT_EQ(off.GetAlpha(), U);
    EXPECT_EQ(off.GetTune(), U);
}

// Husky is present in the element, yet it must not be stored, because the score lacks Tempo and
// Beat. The globals may therefore only be applied once the score has been read.
TEST(QspSingerReader, AFailedScoreLeavesTheSingerDataAsItWas) {
    NWSingerData data;
    EXPECT_EQ(ReadSingerUnit(*ParseXmlText("<Unit><Score Husky=\"1\"/></Unit>"), data), 5u);
    EXPECT_EQ(data.GetHusky(), U);
}

// A run without Index starts where the previous one ended, and Length alone fixes the size of the
// curve. In the first case the run starts at 3 and its 10 repeats are cut after index 4. In the
// third, Index 7 moves past a length of 3, so the last Data, which has no Index, lands nowhere
// either.
TEST(QspSingerReader, CurvesAreReadFromTheirRuns) {
    const struct {
        const char* what;
        std::string element;
        std::vector<double> points;
    } cases[] = {
        {"indexed run repeated past the end",
         "<C0 Length=\"5\"><Data Index=\"3\" Repeat=\"10\">0.25</Data></C0>",
         {U, U, U, 0.25, 0.25}},
        {"data, no data, data",
         "<C0 Length=\"4\"><Data>1</Data><NoData Repeat=\"2\"/><Data>2</Data></C0>",
         {1, N, N, 2}},
        {"repeat 0, empty text and an index past the end",
         "<C0 Length=\"3\"><Data Repeat=\"0\">1</Data><Data/><Data Index=\"7\">3</Data><Other/><Data>2</Data></C0>",
         {U, U, U}},
        {"no length", "<C0><Data>1</Data></C0>", {}},
    };
    for (const auto& c : cases) {
        // The leftover 9 shows that earlier contents are replaced, even by an empty curve when
        // Length is absent.
        std::vector<double> curve{9};
        ReadCurve(*ParseXmlText(c.element), curve);
        EXPECT_EQ(curve, c.points) << c.what;
    }
    std::vector<double> curve;
    EXPECT_THROW(ReadCurve(*ParseXmlText("<C0 Length=\"99999999999\"></C0>"), curve), std::out_of_range);
    EXPECT_THROW(ReadCurve(*ParseXmlText("<C0 Length=\"2\"><Data>x</Data></C0>"), curve), std::invalid_argument);
}

// The global alpha is 1 here, so 0.5 becomes 1.5 and is clamped to 1, -0.5 becomes 0.5, and -3
// becomes -2 and is clamped to -1. Entries without data must keep their markers and not be shifted
// like numbers.
TEST(QspSingerReader, TheAlphaCurveIsShiftedByTheGlobalAlphaAndClamped) {
    NWSingerData data;
    const auto unit = ParseXmlText(
        "<Unit><Tempo/><Beat/><Score Alpha=\"0.6\"/><Parameter>"
        "<Alpha Length=\"5\"><Data>0.5</Data><Data>-0.5</Data><Data>-3</Data><NoData/></Alpha>"
        "<Husky Length=\"1\"><Data>0.5</Data></Husky><Timing Length=\"1\"><Data>2</Data></Timing>"
        "</Parameter></Unit>");
    ASSERT_EQ(ReadSingerUnit(*unit, data), 0u);
    std::vector<double> alpha;
    data.GetParameter(NWSingerData::kAlphaParameter, alpha);
    ASSERT_EQ(alpha.size(), 5u);
    EXPECT_EQ(alpha[0], 1.0);
    EXPECT_NEAR(alpha[1], 0.5, 1e-12);
    EXPECT_EQ(alpha[2], -1.0);
    EXPECT_EQ(alpha[3], N);
    EXPECT_EQ(alpha[4], U);
    std::vector<double> husky;
    data.GetParameter(NWSingerData::kHuskyParameter, husky);
    // The other curves are taken as they stand: Husky is not shifted, and the Timing value 2 is
    // not clamped.
    EXPECT_EQ(husky, std::vector<double>{0.5});
    std::vector<double> timing;
    data.GetParameter(NWSingerData::kTimingParameter, timing);
    EXPECT_EQ(timing, std::vector<double>{2});

    NWSingerData centred;
    ASSERT_EQ(ReadSingerUnit(*ParseXmlText("<Unit><Tempo/><Beat/><Score Alpha=\"0.55\"/><Parameter>"
                                           "<Alpha Length=\"1\"><Data>3</Data></Alpha></Parameter></Unit>"),
                             centred),
              0u);
    // 0.55 is the stored form of alpha 0. With a global alpha of 0 the curve is neither shifted
    // nor clamped, so 3 stays 3.
    EXPECT_EQ(centred.GetAlpha(), 0.0);
    centred.GetParameter(NWSingerData::kAlphaParameter, alpha);
    EXPECT_EQ(alpha, std::vector<double>{3});
}
