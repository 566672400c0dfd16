/*
 * Checks that song data loaded into a singer track with LoadQSP replaces its notes and
 * adjustments, can be undone as one step, and is refused in a controlled way when it cannot be
 * applied. A source track is filled in and sent through ThroughSongDataFile, which writes it to a
 * temporary file and reads it back; a second track then loads the result and is compared with the
 * source or with its own earlier state. Both run on a FakeSingerEngine, whose state some tests
 * read or change directly. Edit callbacks are recorded in call order, so a test that checks them
 * on a prepared track clears the list just before its load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr const char* kKa = "\xe3\x81\x8b";  // か

// A track whose style mix can be made unreadable.
class QspSinger : public Singer {
public:
    QspSinger() : Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {}
    // Starts out true so that setup behaves normally; a test turns it off right before the load it
    // wants to fail.
    bool emotionReadable = true;

protected:
    // With the flag off the base class is not called and ratios stays as the caller passed it;
    // otherwise the result is that of the real read.
    bool ReadLoadedEmotionMix(const nwsynthesisdata::NWSingerData& data, std::vector<double>& ratios) const override {
        return emotionReadable && Singer::ReadLoadedEmotionMix(data, ratios);
    }
};

// One singer with a voice, plus the list its edit callbacks write to. The callbacks capture this,
// so a Track has to stay where it was constructed: a copy or move would leave them pointing at the
// old object.
struct Track {
    explicit Track(const juce::String& voiceName) {
        // The fake engine works on the singer's own score, not on a second one, so notes added
        // through AddNote are the ones it sees.
        fake().score = &singer.GetScore();
        UseStandInVoices();
        EXPECT_TRUE(singer.SetVoice(MakeVoice(voiceName)));
        // Hooked up after SetVoice, so giving the track its voice leaves no entry in calls.
        singer.onBeginEdit = [this] { calls.add("begin"); };
        singer.onEndEdit = [this] { calls.add("end"); };
        singer.onBeginScoreReplace = [this](NWSingerWrapper*) { calls.add("replace"); };
        singer.onEndScoreReplace = [this](NWSingerWrapper*) { calls.add("replaced"); };
    }
    // The cast holds because QspSinger's constructor always passes a FakeSingerEngine.
    FakeSingerEngine& fake() { return static_cast<FakeSingerEngine&>(singer.GetEngine()); }
    void AddNote(int clock, int duration, const char* lyric) {
        EXPECT_TRUE(singer.GetScore().noteTrack.Add(JapaneseNote(clock, duration, lyric), nullptr));
    }
    // Joins the notes into one string of clock+duration:lyric items, so a single comparison covers
    // count, order and content. A note at 0 lasting 960 ticks starts with "0+960:".
    juce::String Notes() const {
        juce::StringArray out;
        for (const auto& note : singer.GetScore().noteTrack.tree)
            out.add(note[ScoreIds::Clock].toString() + "+" + note[ScoreIds::Duration].toString() + ":" +
                    note[ScoreIds::Lyric].toString());
        return out.joinIntoString(" ");
    }
    // The flag false asks for the timing in force, adjustments included; Defaults passes true to
    // get the values without them.
    std::vector<double> Timing() {
        std::vector<double> timing;
        singer.GetDurationParameters(timing, false);
        return timing;
    }
    std::vector<double> Defaults() {
        std::vector<double> timing;
        singer.GetDurationParameters(timing, true);
        return timing;
    }
    std::vector<double> Ratios() {
        std::vector<double> ratios;
        singer.GetGlobalInterpolationRatio(ratios);
        return ratios;
    }
    // The position in the result is the parameter kind, so entry 2 is what
    // ChangeGlobalParameter(2, ...) sets.
    std::vector<double> Globals() {
        std::vector<double> values;
        for (int kind = 0; kind < 5; ++kind) values.push_back(singer.GetGlobalParameter(kind));
        return values;
    }

    QspSinger singer;
    juce::StringArray calls;
};

// The track's song data written as a song-data file by our own writer and read back
// through the import preview, as the host's import does; edit may change the file's text.
void ThroughSongDataFile(Track& source, nwsynthesisdata::NWSingerData& loaded,
                         const std::function<void(std::string&)>& edit = {}) {
    nwsynthesisdata::NWSingerData written;
    // The ASSERT macros need a function returning void, which is why the result comes back through
    // loaded. A failure here ends this helper but not the test that called it.
    ASSERT_TRUE(source.singer.WriteSingerData(written));
    nwsynthesisdata::NWSynthesisDataManager manager;
    // Song data and track info go under the same number, 0, and the preview is expected to report
    // that number as its singer track.
    manager.SetSingerData(0, written);
    nwsynthesisdata::NWTrackInfo info;
    info.name = "Lead";
    manager.SetTrackInfo(0, info);
    // The file is deleted when this object goes out of scope, so the preview has to be read before
    // the function returns.
    const juce::TemporaryFile file(".xml");
    {
        // The inner block closes the output stream at its end. Without that, buffered text might
        // not be on disk yet when the preview opens the path.
        std::ostringstream xml;
        ASSERT_EQ(manager.SaveXml(xml), 0u);
        std::string text = xml.str();
        // Runs on the finished text, so a test can plant values that the writer would not produce
        // from a normal track.
        if (edit) edit(text);
        std::ofstream out(file.getFile().getFullPathName().toStdString(), std::ios::binary);
        out << text;
    }
    const ImportPreviewData preview = GetImportPreviewData(file.getFile().getFullPathName(), ImportPreviewData::kQspXml);
    ASSERT_EQ(preview.status, ImportPreviewData::kUsable);
    ASSERT_EQ(preview.singerTracks, std::vector<int64_t>{0});
    ASSERT_EQ(GetImportedSingerData(preview, loaded), 0);
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
    // Fatal on purpose: the loop indexes both vectors by the size of actual, so unequal sizes must
    // stop here. A tolerance of 0.0 asks for exact equality.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
}

}  // namespace

// Gives the source one change of each sort (timing, curve, global values, style mix, tuning) and
// the target different ones, so a value that the load fails to carry over shows up as a mismatch.
TEST(SingerQspLoad, ASongDataTrackLoadsWithItsAdjustmentsAndUndoesAsOneStep) {
    Track source("QspSource");
    source.AddNote(480, 480, kSa);
    source.AddNote(960, 480, kKu);
    ASSERT_TRUE(source.singer.SyncScoreToEngine());
    std::vector<double> timing = source.Timing();
    // Makes sure that entry 7, which is changed next, exists.
    ASSERT_GT(timing.size(), 8u);
    ASSERT_TRUE(source.singer.ChangeDurationParameters({timing[7] + 0.02}, 7));
    // A pitch ramp: the file holds curves as 5 ms frames, so only its inside comes back
    // exactly on the tick grid.
    std::vector<double> ramp;
    for (int i = 0; i < 20; ++i) ramp.push_back(0.1 + 0.01 * i);
    // Twenty values from index 60 cover 60 to 79 and run from 0.10 to 0.29. The check after the
    // load takes i from 1 to 18, so it reads 61 to 78 and expects, for example, 0.20 at index 70.
    ASSERT_TRUE(source.singer.ChangeFrameParameters(8, ramp, 60));
    source.singer.ChangeGlobalParameter(2, 0.25);
    source.singer.ChangeGlobalParameter(4, 0.5);
    source.singer.ChangeGlobalInterpolationRatio({0.25, 0.75});
    source.singer.ChangeTuningPitch(0.03);
    const std::vector<double> sourceTiming = source.Timing();
    nwsynthesisdata::NWSingerData loaded;
    ThroughSongDataFile(source, loaded);

    Track target("QspTarget");
    target.AddNote(0, 480, kKa);
    ASSERT_TRUE(target.singer.SyncScoreToEngine());
    // A curve of a kind the source does not have: 0.3 at index 10 and 0.4 at 11. The load has to
    // remove it and undo has to bring it back.
    ASSERT_TRUE(target.singer.ChangeFrameParameters(7, {0.3, 0.4}, 10));
    target.singer.ChangeGlobalParameter(2, 0.6);
    target.singer.ChangeGlobalInterpolationRatio({0.5, 0.5});
    target.singer.ChangeTuningPitch(-0.01);
    // With the setup edits out of the history, the single undo below can only take back the load.
    target.singer.GetUndoManager().clearUndoHistory();
    target.calls.clear();
    // Has to come after the last setup edit and before the load, since the undone state is
    // compared with it.
    const TrackSnapshot before = TrackSnapshot::Take(target.singer, target.fake());
    const std::vector<double> globalsBefore = target.Globals();

    ASSERT_TRUE(target.singer.LoadQSP(loaded, false, false, true));
    // The score replacement is nested inside the edit: both inner calls come after begin and
    // before end.
    EXPECT_EQ(target.calls.joinIntoString(" "), "begin replace replaced end");
    EXPECT_EQ(target.singer.GetUndoManager().getUndoDescription(), "Load QSP File");
    EXPECT_EQ(target.Notes(), source.Notes());
    EXPECT_EQ(PhonemesOf(target.singer, 1), "k,u");
    ExpectNear(target.Timing(), sourceTiming, 1e-9);
    // Index 50 lies ahead of the ramp, so it must read as -2e10, the value that stands for unset.
    EXPECT_EQ(target.singer.GetFrameParameterAt(8, false, 50), -2e10);
    for (int i = 1; i < 19; ++i) EXPECT_NEAR(target.singer.GetFrameParameterAt(8, false, 60 + i), ramp[static_cast<size_t>(i)], 1e-9) << i;
    // The file has no volume curve: the track's own is gone.
    EXPECT_EQ(target.singer.GetFrameParameterAt(7, false, 10), -2e10);
    ExpectNear(target.Globals(), source.Globals(), 1e-12);
    ExpectNear(target.Ratios(), {0.25, 0.75}, 1e-12);
    // The file keeps the tuning as a reference frequency.
    EXPECT_NEAR(target.singer.GetTuningPitch(), 0.03, 1e-6);
    const TrackSnapshot after = TrackSnapshot::Take(target.singer, target.fake());

    // One undo must restore notes, curves, global values, style mix and tuning together; if the
    // load had split into several undo steps, some of these would still show the file's values.
    ASSERT_TRUE(target.singer.GetUndoManager().undo());
    const TrackSnapshot undone = TrackSnapshot::Take(target.singer, target.fake());
    EXPECT_EQ(undone.Differences(before), "");
    EXPECT_EQ(target.Globals(), globalsBefore);
    ExpectNear(target.Ratios(), {0.5, 0.5}, 1e-12);
    EXPECT_DOUBLE_EQ(target.singer.GetTuningPitch(), -0.01);
    EXPECT_DOUBLE_EQ(target.singer.GetFrameParameterAt(7, false, 11), 0.4);

    ASSERT_TRUE(target.singer.GetUndoManager().redo());
    EXPECT_EQ(TrackSnapshot::Take(target.singer, target.fake()).Differences(after), "");
}

// The source's timing is never adjusted, so the file carries the unset marker for every entry. The
// load must treat these as "use the default" and not store -2e10 as a time.
TEST(SingerQspLoad, UnsetTimingKeepsTheNewAnalysisDefaults) {
    Track source("QspPlain");
    source.AddNote(0, 960, kSa);
    source.AddNote(960, 960, kKu);
    ASSERT_TRUE(source.singer.SyncScoreToEngine());
    nwsynthesisdata::NWSingerData loaded;
    ThroughSongDataFile(source, loaded);
    std::vector<double> fileTiming;
    ASSERT_EQ(loaded.GetParameter(nwsynthesisdata::NWSingerData::kTimingParameter, fileTiming), 0u);
    // Needed because all_of is true for an empty range, which would let the next check pass
    // without testing anything.
    ASSERT_FALSE(fileTiming.empty());
    ASSERT_TRUE(std::all_of(fileTiming.begin(), fileTiming.end(), [](double v) { return v == -2e10; }));

    Track target("QspPlainTarget");
    target.AddNote(0, 480, kKa);
    ASSERT_TRUE(target.singer.SyncScoreToEngine());
    ASSERT_TRUE(target.singer.LoadQSP(loaded, false, false, true));
    EXPECT_EQ(target.Notes(), source.Notes());
    // The target began with one note and now holds the source's two, so matching both sets of
    // defaults shows that they come from the new notes.
    EXPECT_EQ(target.Timing(), target.Defaults());
    EXPECT_EQ(target.Timing(), source.Defaults());
}

TEST(SingerQspLoad, AnUnreadableStyleMixFailsInsideTheEditBracketAndChangesNothing) {
    Track source("QspStyles");
    source.AddNote(0, 480, kSa);
    nwsynthesisdata::NWSingerData loaded;
    ThroughSongDataFile(source, loaded);

    Track target("QspStylesTarget");
    target.AddNote(0, 960, kKa);
    ASSERT_TRUE(target.singer.SyncScoreToEngine());
    target.singer.GetUndoManager().clearUndoHistory();
    target.calls.clear();
    // Turned off last, so voice and score are set up normally and the load is what meets the
    // failure.
    target.singer.emotionReadable = false;
    EXPECT_FALSE(target.singer.LoadQSP(loaded, false, false, true));
    // No replace call appears: the load gives up after opening the edit but before it touches the
    // score, and still closes what it opened.
    EXPECT_EQ(target.calls.joinIntoString(" "), "begin end");
    EXPECT_EQ(target.Notes(), "0+960:" + juce::String::fromUTF8(kKa));
    EXPECT_FALSE(target.singer.GetUndoManager().canUndo());

    // Without a voice nothing is called at all.
    QspSinger voiceless;
    juce::StringArray calls;
    voiceless.onBeginEdit = [&] { calls.add("begin"); };
    EXPECT_FALSE(voiceless.LoadQSP(loaded, false, false, true));
    EXPECT_TRUE(calls.isEmpty());
}

TEST(SingerQspLoad, ValuesThatAreNotNumbersCountAsUnset) {
    Track source("QspOdd");
    source.AddNote(0, 480, kSa);
    ASSERT_TRUE(source.singer.SyncScoreToEngine());
    source.singer.ChangeGlobalParameter(2, 0.25);
    source.singer.ChangeGlobalParameter(4, 0.5);
    source.singer.ChangeGlobalInterpolationRatio({0.25, 0.75});
    source.singer.ChangeTuningPitch(0.03);
    nwsynthesisdata::NWSingerData loaded;
    int edits = 0;
    // Searching before replacing matters: regex_replace returns the text unchanged when nothing
    // matches, so a renamed attribute would go unnoticed. The count of 3 below proves that each
    // pattern was found.
    ThroughSongDataFile(source, loaded, [&](std::string& text) {
        // A zero reference pitch, and values written as "nan".
        for (const auto& [pattern, value] : {std::pair<const char*, const char*>{"PitchShift=\"[^\"]*\"", "PitchShift=\"0\""},
                                             {"Husky=\"[^\"]*\"", "Husky=\"nan\""},
                                             {"Emotion0=\"[^\"]*\"", "Emotion0=\"nan\""}}) {
            const std::regex attribute(pattern);
            if (std::regex_search(text, attribute)) ++edits;
            text = std::regex_replace(text, attribute, value);
        }
    });
    ASSERT_EQ(edits, 3);
    // Confirms that the bad values survive reading and reach LoadQSP. If the reader filtered them,
    // the rest of the test would prove nothing.
    ASSERT_FALSE(std::isfinite(loaded.GetPitchShift()));
    ASSERT_TRUE(std::isnan(loaded.GetHusky()));

    Track target("QspOddTarget");
    target.AddNote(0, 480, kKa);
    ASSERT_TRUE(target.singer.SyncScoreToEngine());
    target.singer.ChangeGlobalInterpolationRatio({0.5, 0.5});
    const std::vector<double> globalsBefore = target.Globals();
    const double tuningBefore = target.singer.GetTuningPitch();

    ASSERT_TRUE(target.singer.LoadQSP(loaded, false, false, true));
    // Starts from the target's own values. Entry 4 was 0.5 in the source but is expected to keep
    // the target's value, because the file now gives "nan" for it.
    std::vector<double> expected = globalsBefore;
    expected[2] = 0.25;  // the one readable value the file changes
    ExpectNear(target.Globals(), expected, 1e-12);
    EXPECT_EQ(target.singer.GetTuningPitch(), tuningBefore);
    // One unreadable share discards the whole mix: the target keeps 0.5 and 0.5 and does not take
    // over the source's 0.75 for the second style alone.
    ExpectNear(target.Ratios(), {0.5, 0.5}, 0.0);
    // Looks at the engine's own state as well, since a value that is not a number could reach it
    // even when the track's getters look right.
    for (const double value : target.fake().state.globals) EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(std::isfinite(target.fake().state.shift));
    for (const double value : target.fake().state.ratios) EXPECT_TRUE(std::isfinite(value));
}

TEST(SingerQspLoad, AnEngineThatRefusesTheFileValuesFailsTheLoad) {
    Track source("QspRefused");
    source.AddNote(0, 480, kSa);
    nwsynthesisdata::NWSingerData loaded;
    ThroughSongDataFile(source, loaded);

    Track target("QspRefusedTarget");
    target.AddNote(0, 960, kKa);
    ASSERT_TRUE(target.singer.SyncScoreToEngine());
    target.calls.clear();
    // An engine that has lost its voice takes neither the analysis nor any value.
    target.fake().state.initialized = false;
    EXPECT_FALSE(target.singer.LoadQSP(loaded, false, false, true));
    // The edit and score-replace brackets still close.
    EXPECT_EQ(target.calls.joinIntoString(" "), "begin replace replaced end");
}

}  // namespace cantelo
