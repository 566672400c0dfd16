/*
 * Checks the limits on how long a song may be and how large its curve tables may grow. One test
 * builds saved songs on both sides of the limits and loads each in two ways: as a saved state into
 * a fresh track, and as a project into a track that already has a note. The other converts curves
 * between grid and frames directly, with inputs that would overrun the caps.
 */
#include <gtest/gtest.h>

#include "app/common/TickTime.h"
#include "app/document/Score.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/SongLength.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// Three seconds a quarter.
constexpr double kSlowTempo = 20.0;
constexpr int kQuarter = TickTime::kTicksPerQuarterNote;
// Four hours are 14400 seconds, and 14400 / 3 = 4800 quarters at kSlowTempo.
constexpr int kQuartersInFourHours = 4800;

// A saved state whose song holds one note a quarter long at the tempo, starting after the
// given number of quarters.
juce::ValueTree StateWithNoteAfter(int quarters, double tempo) {
    Score song(nullptr, nullptr, nullptr);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(song.tempoTrack->Replace(0, TempoTrack::MakeEvent(0, tempo), nullptr));
    EXPECT_TRUE(song.noteTrack.Add(JapaneseNote(kQuarter * quarters, kQuarter, kSa), nullptr));
    juce::ValueTree state("StateInformation");
    state.appendChild(song.CreateSongTree(), nullptr);
    return state;
}

}  // namespace

TEST(SongLength, SavedSongsLongerThanATrackHoldsAreNotLoaded) {
    // The note lasts one quarter, so the first case ends at 4779 + 1 = 4780 quarters, times 3
    // seconds = 239 minutes. The third ends at 1048577 quarters, about 52428.85 minutes, and the
    // notice drops the fraction. The last runs for just 87.5 minutes and is refused for its count
    // of quarters.
    const struct {
        const char* what;
        int quarters;
        double tempo;
        int notes;
        const char* notice;
    } cases[] = {
        {"a note ending at 239 minutes", kQuartersInFourHours - 21, kSlowTempo, 1, ""},
        {"a note ending at 250 minutes", kQuartersInFourHours + 199, kSlowTempo, 0,
         "The song would last 250 minutes, longer than the 240 minutes a track can hold; "},
        {"a note 870 hours in", 1 << 20, kSlowTempo, 0,
         "The song would last 52428 minutes, longer than the 240 minutes a track can hold; "},
        {"a note ending after 35,000 quarters at 400 quarters a minute", 34999, TempoTrack::kFastestTempo, 0,
         "The song would reach 35000 quarter notes, more than the 34952 a track can hold; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const juce::ValueTree state = StateWithNoteAfter(c.quarters, c.tempo);
        const juce::String refused = juce::String(c.notice);

        TestTrack restored;
        restored.wrapper.LoadScoreFromState(state);
        EXPECT_EQ(restored.wrapper.GetScore().noteTrack.GetNumEvents(), c.notes);
        EXPECT_EQ(restored.wrapper.GetLoadNotices().joinIntoString("\n"),
                  refused.isEmpty() ? "" : refused + "the saved song was not loaded.");

        juce::UndoManager undo;
        TestTrack loaded(&undo);
        ASSERT_TRUE(loaded.wrapper.LoadVoice(MakeVoice("Length")));
        ASSERT_TRUE(loaded.wrapper.GetScore().noteTrack.Add(JapaneseNote(0, kQuarter, kKu), nullptr));
        // Emptied so that canUndo below tells whether the load itself left an undo step.
        undo.clearUndoHistory();
        EXPECT_EQ(loaded.wrapper.LoadProject(state, MakeVoice("Length"), false, false, true), c.notes == 1);
        // One note either way: the loaded song's, or the track's own when the load was refused.
        // The return value and canUndo tell the two apart.
        EXPECT_EQ(loaded.wrapper.GetScore().noteTrack.GetNumEvents(), 1);
        EXPECT_EQ(loaded.wrapper.GetLoadNotices().joinIntoString("\n"),
                  refused.isEmpty() ? "" : refused + "the track was left as it was.");
        EXPECT_EQ(undo.canUndo(), c.notes == 1);
    }
}

TEST(SongLength, FrameTablesAndCurveGridsStopAtTheirCaps) {
    TempoTrack slow;
    ASSERT_TRUE(slow.Replace(0, TempoTrack::MakeEvent(0, kSlowTempo), nullptr));

    // At the slowest tempo a grid value spans six and a quarter frames.
    const std::vector<double> grid(static_cast<size_t>(kMaxFrames / 6 + 1), 0.5);
    std::vector<double> frames;
    int64_t firstFrame = -1;
    CurveGridToFrames(slow, grid, 0, frames, firstFrame);
    EXPECT_EQ(firstFrame, 0);
    // kMaxFrames / 6 + 1 values of 6.25 frames each would give about 4% more than kMaxFrames, so
    // an exact match shows the cut.
    EXPECT_EQ(static_cast<int64_t>(frames.size()), kMaxFrames);

    // At the fastest tempo a frame spans 3.2 grid values.
    TempoTrack fast;
    ASSERT_TRUE(fast.Replace(0, TempoTrack::MakeEvent(0, TempoTrack::kFastestTempo), nullptr));
    std::vector<double> values;
    int firstIndex = -1;
    FramesToCurveGrid(fast, std::vector<double>(static_cast<size_t>(kMaxCurveElements / 3), 0.5), 0, values,
                      firstIndex, -1);
    EXPECT_EQ(firstIndex, 0);
    // Likewise kMaxCurveElements / 3 frames times 3.2 is about 7% over the cap.
    EXPECT_EQ(static_cast<int64_t>(values.size()), kMaxCurveElements);

    // A run starting at the frame cap gives nothing, and the values left from the call before are
    // cleared.
    FramesToCurveGrid(fast, {0.5, 0.5}, kMaxFrames, values, firstIndex, -1);
    EXPECT_TRUE(values.empty());
}

}  // namespace cantelo
