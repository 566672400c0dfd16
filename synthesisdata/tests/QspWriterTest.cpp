/*
 * Checks the text that the project, track and song writers produce, and the smaller conversions
 * they build on. Whole documents are compared with golden files, while ties, start times, curve
 * runs and globals are checked case by case on small elements. The Add helpers fill a manager
 * through its setters and then write ids straight into its entries, so the output is fixed.
 * Several tests state the counterpart of a reading rule, so a change in a written form has to be
 * matched in the reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/NWScore.h"

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/tests/MarkerShorthands.h"
#include "synthesisdata/NWImportScore.h"
#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/QspDocument.h"
#include "synthesisdata/QspWriter.h"
#include "synthesisdata/tests/GoldenFile.h"
#include "synthesisdata/tests/QspFixtures.h"

using namespace nwsynthesisdata;
using nwsynthesisdata::testing::N;
using nwsynthesisdata::testing::U;

namespace {

std::string Text(XmlData& element) {
    std::ostringstream text;
    element.WriteText(text);
    return text.str();
}

std::string SaveProject(const NWSynthesisDataManagerImpl& manager) {
    std::ostringstream text;
    EXPECT_EQ(SaveQspProject(manager, text), 0u);
    return text.str();
}

std::string SaveTrack(const NWSynthesisDataManagerImpl& manager, uint64_t index) {
    std::ostringstream text;
    EXPECT_EQ(SaveQspTrack(manager, text, index), 0u);
    return text.str();
}

// The row may be one past the last entry, as row 2 is in the project test. SetNotes and
// SetTrackInfo therefore have to run before entries[row] is indexed.
void AddAudioTrack(NWSynthesisDataManagerImpl& manager, uint64_t row, const std::string& id) {
    manager.SetNotes(row, {AudioEvent(0, "audio/first.wav"), AudioEvent(65.25, "second.flac"),
                           AudioEvent(3725.5, "/abs/third.wav")});
    NWTrackInfo info;
    info.name = "Backing";
    info.volume = 0.8;
    info.pan = -0.5;
    info.mute = true;
    manager.SetTrackInfo(row, info);
    manager.entries[row].id = id;
    manager.entries[row].castId = "none";
}

// As with the audio track, the entry must exist before its id, castId and snapshot are set
// directly.
void AddSingerTrack(NWSynthesisDataManagerImpl& manager, uint64_t row, const std::string& id) {
    NWSingerData data;
    FillSingerData(data);
    FillScore(data.GetScore());
    manager.SetSingerData(row, data);
    NWTrackInfo info;
    info.name = "Lead";
    info.volume = 1;
    info.solo = true;
    manager.SetTrackInfo(row, info);
    manager.entries[row].id = id;
    manager.entries[row].castId = "cast-1";
    manager.entries[row].snapshot = "snap";
}

// The pointers belong to the unit and are valid only as long as it is. The Score lookup is not
// checked for null, so WriteSong has to have succeeded first.
std::vector<const XmlData*> Notes(XmlData& unit) {
    std::vector<const XmlData*> notes;
    for (const auto& child : FindElement(unit, "Score")->GetChildren()) {
        if (child->GetName() == "Note") notes.push_back(child.get());
    }
    return notes;
}

}  // namespace

TEST(QspWriter, AnEmptyManagerWritesEmptyListsAndAZeroMasterVolume) {
    NWSynthesisDataManagerImpl manager;
    ExpectMatchesGoldenFile(SaveProject(manager), "qsp/empty.qsp");
}

TEST(QspWriter, ASongCarriesMarksNotesTiesSlursPhoneticLyricsAndCurves) {
    NWImportScore score;
    FillScore(score);
    NWSingerData data;
    FillSingerData(data);
    XmlData unit("Unit", "");
    ASSERT_EQ(WriteSong(unit, score, data), 0u);
    ExpectMatchesGoldenFile(Text(unit), "qsp/song.xml");
}

TEST(QspWriter, AProjectHoldsSingerAndAudioTracksButNoTalkOrEmptyOnes) {
    NWSynthesisDataManagerImpl manager;
    AddSingerTrack(manager, 0, "group-singer");
    // The talk entry sits between the two written tracks and the empty one comes last, so skipping
    // is tested both in the middle and at the end of the list.
    manager.entries.emplace_back();
    manager.entries.back().kind = kTrackKindTalk;
    AddAudioTrack(manager, 2, "group-audio");
    manager.entries.emplace_back();
    manager.masterVolume = 0.5;
    ExpectMatchesGoldenFile(SaveProject(manager), "qsp/project.qsp");
}

TEST(QspWriter, TrackFilesHoldOneEntry) {
    NWSynthesisDataManagerImpl manager;
    AddAudioTrack(manager, 0, "group-audio");
    manager.entries.emplace_back();
    // Unlike a project, which leaves talk entries out, a track file is written for one.
    manager.entries.back().kind = kTrackKindTalk;
    manager.entries.back().id = "group-talk";
    ExpectMatchesGoldenFile(SaveTrack(manager, 0), "qsp/audio.qspt");
    ExpectMatchesGoldenFile(SaveTrack(manager, 1), "qsp/talk.qspt");
}

// An index past the end gives 4, a singer entry without singer data 6, and a null element or an
// empty curve 5. An entry of the default kind gives 0 although nothing is written for it.
TEST(QspWriter, IndexAndKindErrorsWriteNothing) {
    NWSynthesisDataManagerImpl manager;
    manager.entries.emplace_back();
    manager.entries.emplace_back();
    manager.entries.back().kind = kTrackKindSinger;
    std::ostringstream text;
    EXPECT_EQ(SaveQspTrack(manager, text, 2), 4u);
    EXPECT_EQ(SaveQspTrack(manager, text, 0), 0u);
    EXPECT_EQ(SaveQspTrack(manager, text, 1), 6u);
    EXPECT_EQ(SaveQspProject(manager, text), 6u);
    // The calls above share one stream, so this single check covers them. It needs the writer to
    // finish building the document before it sends out any text.
    EXPECT_EQ(text.str(), "");

    NWSynthesisDataManager facade;
    EXPECT_EQ(facade.SaveXmlTrack(text, 0), 4u);
    EXPECT_EQ(text.str(), "");

    const NWSynthesisDataEntry entry;
    EXPECT_EQ(WriteGroup(nullptr, entry), 5u);
    EXPECT_EQ(WriteAudioUnit(nullptr, entry, 0), 5u);
    EXPECT_EQ(WriteSingerUnit(nullptr, entry), 5u);
    XmlData element("Data", "");
    EXPECT_EQ(WriteCurveRuns(nullptr, {1.0}), 5u);
    EXPECT_EQ(WriteCurveRuns(&element, {}), 5u);
}

// 1e300 seconds are about 2.8e296 hours, far beyond any integer type, so the value has to be
// refused before it is converted.
TEST(QspWriter, AStartTimeTooLargeForWholeHoursIsRefused) {
    NWSynthesisDataManagerImpl manager;
    manager.SetNotes(0, {AudioEvent(1e300, "a.wav")});
    std::ostringstream text;
    EXPECT_EQ(SaveQspProject(manager, text), 5u);
    EXPECT_EQ(text.str(), "");
}

// Hours and minutes are padded to two digits and hours may grow beyond that: 360000 / 3600 = 100.
// Seconds are not padded, so 3725.5 = 3600 + 120 + 5.5 gives "01:02:5.5".
TEST(QspWriter, StartTimesAreHoursAndMinutesWithStreamSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:0"},         {65.25, "00:01:5.25"},  {3725.5, "01:02:5.5"},
        {359999.0, "99:59:59"}, {360000.0, "100:00:0"}, {59.9999999, "00:00:60"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatStartTime(c.seconds), c.text) << c.seconds;
        // The stream prints six significant digits, so 59.9999999 becomes "60" while the minutes
        // stay 00. That text reads back as 60, which is why this case is left out of the return
        // check.
        if (c.seconds != 59.9999999) {
            EXPECT_DOUBLE_EQ(ParseStartTime(c.text), c.seconds) << c.text;
        }
    }
}

// Hours count only when a colon follows them, and minutes only when a second one does: "12" is 0,
// "2:" is 7200, and "01:30" is 3600 with the 30 ignored. Blanks before a number are accepted, so "
// 1: 2: 3" is 3600 + 120 + 3.
TEST(QspWriter, StartTimeTextsReadAsSeconds) {
    const struct {
        const char* text;
        double seconds;
    } cases[] = {{"", 0}, {"12", 0}, {"2:", 7200}, {"01:30", 3600}, {"00:01:5.25", 65.25}, {" 1: 2: 3", 3723}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseStartTime(c.text), c.seconds) << c.text;
    EXPECT_THROW(ParseStartTime("x:00:00"), std::invalid_argument);
    EXPECT_THROW(ParseStartTime("00:00:s"), std::invalid_argument);
    EXPECT_THROW(ParseStartTime("99999999999:00:00"), std::out_of_range);
}

// Gaps are not written; the run after a gap carries an Index instead, as 1 and 5 show. A run that
// follows directly has no Index, and a run of one has no Repeat. No Length is written here, yet
// ReadCurve returns an empty curve without it, so the caller has to supply that attribute.
TEST(QspWriter, CurveRunsSpanGapsWithIndexAndCountRepeats) {
    XmlData first("LogF0", "");
    ASSERT_EQ(WriteCurveRuns(&first, {U, 1, 1, 1, U, 2}), 0u);
    EXPECT_EQ(Text(first),
              "<LogF0>\n"
              "<Data Index=\"1\" Repeat=\"3\">1.0000000000000000</Data>\n"
              "<Data Index=\"5\">2.0000000000000000</Data>\n"
              "</LogF0>\n");
    XmlData second("C0", "");
    ASSERT_EQ(WriteCurveRuns(&second, {0.5, N, N}), 0u);
    EXPECT_EQ(Text(second),
              "<C0>\n"
              "<Data>0.5000000000000000</Data>\n"
              "<NoData Repeat=\"2\" />\n"
              "</C0>\n");
    XmlData gaps("C0", "");
    // A curve of nothing but gaps succeeds with an empty element, whereas a curve with no entries
    // is refused with 5.
    ASSERT_EQ(WriteCurveRuns(&gaps, {U, U}), 0u);
    EXPECT_EQ(Text(gaps), "<C0 />\n");
}

// The durations add up to 480 + 960 + 480 = 1920. The bracketed phonetics are taken out of the
// lyrics and joined by commas; the middle note has none and leaves no empty item, hence "a,a". Its
// tie value 0 still continues the chain, because the chain is open and the note number is the
// same.
TEST(QspWriter, ATiedChainIsOneNoteWithTheLyricsJoined) {
    NWImportScore score;
    score.AddNote(480, "a[a]", 60, false, false, 1, 0, 3, false, 0);
    score.AddNote(960, "b", 60, false, false, 0, 0, 3, false, 0);
    score.AddNote(480, "[a]", 60, false, false, 2, 0, 3, false, 0);
    NWSingerData data;
    XmlData unit("Unit", "");
    ASSERT_EQ(WriteSong(unit, score, data), 0u);
    const auto notes = Notes(unit);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->getAttribute("Clock"), "0");
    EXPECT_EQ(notes[0]->getAttribute("Duration"), "1920");
    EXPECT_EQ(notes[0]->getAttribute("Lyric"), "ab");
    EXPECT_EQ(notes[0]->getAttribute("Phonetic"), "a,a");
}

// Tie 1 opens a chain and 2 ends it. An open chain goes on only through notes of the same number;
// another number, a rest or a new start closes it with the length reached so far. A stop with no
// open chain is written as a note of its own.
TEST(QspWriter, AnOpenTieChainIsClosedRatherThanSwallowingLaterNotes) {
    const struct {
        const char* what;
        std::vector<NWImportScoreNote> notes;
        std::vector<std::string> written;  // "clock+duration lyric" per Note
    } cases[] = {
        {"chain open at the end",
         {{0, 480, "a", 60, false, false, 1}, {480, 480, "b", 60, false, false, 0}},
         {"0+960 ab"}},
        {"another note number",
         {{0, 480, "a", 60, false, false, 1}, {480, 480, "b", 62, false, false, 0}},
         {"0+480 a", "480+480 b"}},
        {"a rest inside the chain",
         {{0, 480, "a", 60, false, false, 1},
          {480, 480, "", 0, false, false, 0, 0, 0, false, true},
          {960, 480, "b", 60, false, false, 2}},
         {"0+480 a", "960+480 b"}},
        {"a second chain start",
         {{0, 480, "a", 60, false, false, 1},
          {480, 480, "b", 60, false, false, 1},
          {960, 480, "c", 60, false, false, 2}},
         {"0+480 a", "480+960 bc"}},
        {"a stop without a start", {{0, 480, "a", 60}, {480, 480, "b", 60, false, false, 2}}, {"0+480 a", "480+480 b"}},
    };
    for (const auto& c : cases) {
        NWImportScore score;
        // The notes are assigned directly because AddNote takes no clock, while these cases state
        // their clocks themselves.
        score.notes = c.notes;
        NWSingerData data;
        XmlData unit("Unit", "");
        ASSERT_EQ(WriteSong(unit, score, data), 0u);
        std::vector<std::string> written;
        for (const XmlData* note : Notes(unit)) {
            written.push_back(note->getAttribute("Clock") + "+" + note->getAttribute("Duration") + " " +
                              note->getAttribute("Lyric"));
        }
        EXPECT_EQ(written, c.written) << c.what;
    }
}

TEST(QspWriter, GlobalsFollowTheirWrittenForms) {
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*fill)(NWSingerData&);
        const char* score;
    } cases[] = {
        {"nothing set", [](NWSingerData&) {}, "<Score />\n"},
        {"alpha 0 and vibrato amplitude 0",
         [](NWSingerData& d) {
             // An alpha of 0 counts as set and is written as 0 / 20 + 0.55. An amplitude of 0 also
             // adds Vibrato="false", which the reader takes as amplitude 0.
             d.SetAlpha(0);
             d.SetVibratoAmplitude(0);
         },
         "<Score Alpha=\"0.550000\" VibAmp=\"0.000000\" Vibrato=\"false\" />\n"},
        {"one emotion weight", [](NWSingerData& d) { d.SetEmotion({0.3}); }, "<Score />\n"},
        {"two emotion weights",
         [](NWSingerData& d) {
             // Two weights are both written, while the single weight in the case before leaves no
             // attribute at all.
             d.SetEmotion({0.3, 0.7});
         },
         "<Score Emotion0=\"0.300000\" Emotion1=\"0.700000\" />\n"},
        {"pitch shift of an octave", [](NWSingerData& d) { d.SetPitchShift(std::log(2.0)); },
         "<Score PitchShift=\"880.000000\" />\n"},
    };
    for (const auto& c : cases) {
        NWSingerData data;
        c.fill(data);
        XmlData unit("Unit", "");
        ASSERT_EQ(WriteSong(unit, NWImportScore(), data), 0u);
        const XmlData* score = FindElement(unit, "Score");
        ASSERT_NE(score, nullptr);
        std::ostringstream text;
        // WriteText needs a non-const element, but the search result is held as const. The element
        // itself belongs to the non-const unit, so the cast is valid.
        const_cast<XmlData*>(score)->WriteText(text);
        EXPECT_EQ(text.str(), c.score) << c.what;
    }
}

// The writer subtracts the global alpha that the reader adds back: 0.5 - 0.25 = 0.25. With the
// global unset or 0 the value is written as it is.
TEST(QspWriter, AnAlphaCurveIsWrittenRelativeToASetGlobalAlphaOnly) {
    const struct {
        const char* what;
        double alpha;
        const char* run;
    } cases[] = {
        {"global alpha set", 0.25, "<Data>0.2500000000000000</Data>\n"},
        {"global alpha unset", U, "<Data>0.5000000000000000</Data>\n"},
        {"global alpha 0", 0, "<Data>0.5000000000000000</Data>\n"},
    };
    for (const auto& c : cases) {
        NWSingerData data;
        data.SetAlpha(c.alpha);
        data.SetParameter(NWSingerData::kAlphaParameter, {0.5, N});
        XmlData unit("Unit", "");
        ASSERT_EQ(WriteSong(unit, NWImportScore(), data), 0u);
        const XmlData* alpha = FindElement(*FindElement(unit, "Parameter"), "Alpha");
        ASSERT_NE(alpha, nullptr);
        ASSERT_EQ(alpha->GetChildren().size(), 2u) << c.what;
        std::ostringstream text;
        alpha->GetChildren()[0]->WriteText(text);
        EXPECT_EQ(text.str(), c.run) << c.what;
        // The second entry must still come out as NoData, so the subtraction may not touch the
        // marker.
        EXPECT_EQ(alpha->GetChildren()[1]->GetName(), "NoData") << c.what;
    }
}
