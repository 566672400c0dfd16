/*
 * Inserts and deletes whole measures and checks, clock by clock, where the notes, marks and curve
 * values end up. The clock handed to an edit may lie anywhere in a measure: the edit works from
 * that measure's start, with 3840 clocks to a measure in 4/4 and 2880 in 3/4. A snapshot taken
 * before an edit is compared again after undo, which shows that one edit is one undo step. The
 * setup adds notes and marks with a null undo manager, so it stays out of that history.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"
#include "app/songtrack/tests/VoicedTrackFixture.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// A voiced track with notes, a mark of every kind after clock 0 and two curves.
class Measures : public VoicedTrackTest {
protected:
    Measures() : VoicedTrackTest("MeasuresVoice") {}

    // The pairs are start and end clocks, not lengths: {3000, 3600} becomes a note of 600 clocks.
    void AddNotes(const std::vector<std::pair<int, int>>& spans) {
        for (const auto& [start, end] : spans)
            ASSERT_TRUE(score().noteTrack.Add(JapaneseNote(start, end - start, kSa), nullptr));
        ASSERT_TRUE(wrapper().SyncScoreToEngine());
    }

    // One value per listed step.
    void SetCurvePoints(int kind, const std::vector<std::pair<int, double>>& values) {
        // A step is 10 clocks long, so step 384 falls on clock 3840, the start of the second 4/4
        // measure.
        for (const auto& [step, value] : values) {
            SetCurve(kind, step, {value});
            // A fatal failure inside a helper only returns from that helper, so the loop has to
            // ask for it in order to stop.
            if (HasFatalFailure()) return;
        }
    }
};

}  // namespace

TEST_F(Measures, InsertingThenDeletingTheSameMeasuresRestoresTheSong) {
    // No note crosses a measure start: an inserted measure leaves such a note as it is,
    // and deleting the measure again cuts it at the measure start.
    AddNotes({{480, 960}, {960, 1440}, {3000, 3600}, {4000, 4960}, {7680, 8160}});
    // The tempo mark lies before the edited measure and stays. The key mark stands on the start of
    // that measure and the 3/4 mark on its end, so both move out by 3840 and must come back.
    ASSERT_TRUE(score().tempoTrack->Add(TempoTrack::MakeEvent(1920, 110.0), nullptr));
    ASSERT_TRUE(score().keyTrack->Add(KeyTrack::MakeEvent(3840, 0, 2), nullptr));
    ASSERT_TRUE(score().dynamicsTrack.Add(DynamicsTrack::MakeEvent(4800, 7), nullptr));
    ASSERT_TRUE(score().timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr));
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    // Step 50 stays, while steps 400 and 500, clocks 4000 and 5000, travel to 784 and 884 and
    // back.
    SetCurvePoints(kPitch, {{50, 5.0}, {400, 5.5}, {500, 5.6}});
    SetCurvePoints(kVolume, {{390, 0.5}});
    const TrackSnapshot original = Take();

    // Both clocks lie in the measure from 3840 to 7680, so both rounds edit at 3840.
    for (const auto& [clock, count] : std::vector<std::pair<int, unsigned>>{{4000, 1}, {7000, 1}}) {
        SCOPED_TRACE(clock);
        ASSERT_TRUE(wrapper().InsertMeasure(clock, count));
        EXPECT_NE(Take().Differences(original), "");
        ASSERT_TRUE(wrapper().DeleteMeasure(clock, count));
        EXPECT_EQ(Take().Differences(original), "");
        // Insertion and deletion are a step each, so two undos lead back to the start, and the
        // next round begins from the same song.
        ASSERT_TRUE(undo().undo());
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(Take().Differences(original), "");
    }
}

TEST_F(Measures, InsertionsMoveEverythingFromTheStartOfTheMeasure) {
    struct Case {
        int clock;
        unsigned count;
        const char* name;
        std::vector<int> noteClocks;
        std::vector<int> keyClocks;
        int movedSteps;  // of the curve values at and after the measure start
    };
    // With one measure put in at 3840, the note at 4200 goes to 4200 + 3840 = 8040; with two, to
    // 4200 + 7680 = 11880.
    const std::vector<Case> cases{
        // Inside a note that crosses the measure start: it stays, the next one moves.
        {4000, 1, "Insert Measure", {480, 3700, 8040}, {0, 7680}, 384},
        // At a mark: it moves with its measure.
        {3840, 2, "Insert Measures", {480, 3700, 11880}, {0, 11520}, 768},
        // Past the end: nothing moves.
        {40000, 1, "Insert Measure", {480, 3700, 4200}, {0, 3840}, 0},
    };
    AddNotes({{480, 960}, {3700, 4100}, {4200, 4600}});
    ASSERT_TRUE(score().keyTrack->Add(KeyTrack::MakeEvent(3840, 0, 2), nullptr));
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    // Steps 10 and 380 are clocks 100 and 3800, before the measure start. Only step 430 moves: to
    // 814 with one measure, to 1198 with two.
    const std::vector<std::pair<int, double>> values{{10, 5.0}, {380, 5.5}, {430, 5.75}};
    SetCurvePoints(kPitch, values);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        const TrackSnapshot before = Take();
        // Even the insertion past the end returns true and leaves a named undo step, although
        // nothing moves.
        ASSERT_TRUE(wrapper().InsertMeasure(c.clock, c.count));
        EXPECT_EQ(undo().getUndoDescription(), c.name);
        EXPECT_EQ(Clocks(score().noteTrack), c.noteClocks);
        EXPECT_EQ(Clocks(*score().keyTrack), c.keyClocks);
        const int firstMovedStep = c.clock < 3840 ? 0 : 384;
        for (const auto& [step, value] : values) {
            const int moved = step >= firstMovedStep ? step + c.movedSteps : step;
            EXPECT_EQ(CurveAt(kPitch, moved), value) << step;
        }
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(Take().Differences(before), "");
    }
}

// Without a voice: moving the song's first note carries no timing, which keeps this
// about the score.
TEST(MeasuresWithoutVoice, InsertingInTheFirstMeasureMovesEverythingAndDeletingBringsItBack) {
    TestTrack track;
    NWSingerWrapper& wrapper = track.wrapper;
    Score& score = wrapper.GetScore();
    ASSERT_TRUE(score.noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr));
    ASSERT_TRUE(score.noteTrack.Add(JapaneseNote(4000, 480, kSa), nullptr));
    ASSERT_TRUE(score.keyTrack->Add(KeyTrack::MakeEvent(3840, 0, 2), nullptr));
    ASSERT_TRUE(score.tempoTrack->ReplaceMany({0}, {TempoTrack::MakeEvent(0, 100.0)}, nullptr));
    const TrackSnapshot before = TrackSnapshot::Take(wrapper, *track.engine);

    ASSERT_TRUE(wrapper.InsertMeasure(1000, 2));
    EXPECT_EQ(wrapper.GetUndoManager().getUndoDescription(), "Insert Measures");
    // Clock 1000 is in the first measure, so the song moves from clock 0 on by 2 * 3840 = 7680.
    EXPECT_EQ(Clocks(score.noteTrack), (std::vector<int>{8160, 11680}));
    // The marks that stood at 0 go to 7680 with their measure, and the new measures have marks of
    // their own at 0.
    EXPECT_EQ(Clocks(*score.keyTrack), (std::vector<int>{0, 7680, 11520}));
    EXPECT_EQ(Clocks(*score.tempoTrack), (std::vector<int>{0, 7680}));

    // The deletion must leave a single mark at 0 in each track, with the value that had moved out
    // to 7680, such as the tempo of 100.
    ASSERT_TRUE(wrapper.DeleteMeasure(0, 2));
    EXPECT_EQ(TrackSnapshot::Take(wrapper, *track.engine).Differences(before), "");
    ASSERT_TRUE(wrapper.GetUndoManager().undo());
    ASSERT_TRUE(wrapper.GetUndoManager().undo());
    EXPECT_EQ(TrackSnapshot::Take(wrapper, *track.engine).Differences(before), "");
}

TEST_F(Measures, InsertingBeforeTheFirstMeasureOfAThreeFourSongAddsFourFourMeasures) {
    ASSERT_TRUE(score().timeSignatureTrack->ReplaceMany({0}, {TimeSignatureTrack::MakeEvent(0, 3, 4)}, nullptr));
    AddNotes({{0, 480}, {2880, 3360}});
    ASSERT_TRUE(wrapper().InsertMeasure(0, 1));
    // The new measure is 3840 clocks long, not the 2880 of the song's own 3/4, so the notes move
    // by 3840.
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{3840, 6720}));
    ASSERT_EQ(score().timeSignatureTrack->GetNumEvents(), 2);
    EXPECT_EQ(score().timeSignatureTrack->GetMeasureLengthAt(0), 3840);
    EXPECT_EQ(score().timeSignatureTrack->GetMeasureLengthAt(3840), 2880);
}

TEST_F(Measures, DeletingAMeasureCutsTheNotesAcrossItAndKeepsTheMarksInForce) {
    ASSERT_TRUE(score().timeSignatureTrack->ReplaceMany({0}, {TimeSignatureTrack::MakeEvent(0, 3, 4)}, nullptr));
    ASSERT_TRUE(score().tempoTrack->Add(TempoTrack::MakeEvent(3840, 90.0), nullptr));
    ASSERT_TRUE(score().keyTrack->Add(KeyTrack::MakeEvent(5760, 0, 3), nullptr));
    ASSERT_TRUE(score().dynamicsTrack.Add(DynamicsTrack::MakeEvent(4000, 7), nullptr));
    AddNotes({{480, 960}, {2400, 3400}, {3600, 4000}, {5000, 6000}, {6000, 6480}});
    SetCurvePoints(kPitch, {{100, 5.0}, {300, 5.5}, {620, 5.6}});
    const TrackSnapshot before = Take();

    // In 3/4, clock 3000 is in the measure from 2880 to 5760. The note from 2400 is cut at 2880,
    // the one from 3600 to 4000 goes, and of the one from 5000 to 6000 the 240 clocks after 5760
    // remain, now at 2880.
    ASSERT_TRUE(wrapper().DeleteMeasure(3000, 1));
    EXPECT_EQ(undo().getUndoDescription(), "Delete Measure");
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{480, 2400, 2880, 3120}));
    EXPECT_EQ(Ends(score().noteTrack), (std::vector<int>{960, 2880, 3120, 3600}));
    // The tempo mark at 3840 was inside the deleted measure but still governs what follows, so it
    // is kept at the cut, as is the dynamics mark at 4000. The key mark at 5760 just moves back by
    // 2880.
    EXPECT_EQ(Clocks(*score().tempoTrack), (std::vector<int>{0, 2880}));
    EXPECT_EQ(static_cast<double>(score().tempoTrack->GetEvent(1)[ScoreIds::Tempo]), 90.0);
    EXPECT_EQ(Clocks(*score().keyTrack), (std::vector<int>{0, 2880}));
    EXPECT_EQ(Clocks(score().dynamicsTrack), (std::vector<int>{0, 2880}));
    EXPECT_EQ(static_cast<int>(score().dynamicsTrack.GetEvent(1)[ScoreIds::Value]), 7);
    EXPECT_EQ(CurveAt(kPitch, 100), 5.0);
    // Step 620 moves back by the measure's 288 steps, while the value at step 300 was inside the
    // deleted range.
    EXPECT_EQ(CurveAt(kPitch, 332), 5.6);
    EXPECT_NE(CurveAt(kPitch, 300), 5.5);

    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(Take().Differences(before), "");

    // Two measures take away 0 to 5760, so only the last two notes leave anything, moved back by
    // 5760.
    ASSERT_TRUE(wrapper().DeleteMeasure(0, 2));
    EXPECT_EQ(undo().getUndoDescription(), "Delete Measures");
    EXPECT_EQ(Clocks(score().noteTrack), (std::vector<int>{0, 240}));
    EXPECT_EQ(Ends(score().noteTrack), (std::vector<int>{240, 720}));
}

// A lone note, so that no later note trims it; every deletion closes the score
// replacement it opens, also when done again after undo.
TEST(MeasuresWithoutVoice, DeletingCutsALoneNoteAcrossTheRangeAndEndsTheScoreReplacement) {
    const struct {
        const char* what;
        int start, end;
        int clock;
        int cutStart, cutEnd;
    } cases[] = {
        {"from inside past the range: the part after it, moved to its start", 3000, 4500, 0, 0, 660},
        {"from before into the range: cut at its start", 1000, 5000, 4000, 1000, 3840},
        {"from before past the range: cut at its start", 3000, 8000, 4000, 3000, 3840},
    };
    for (const auto& c : cases) {
        TestTrack track;
        NWSingerWrapper& wrapper = track.wrapper;
        int begins = 0, ends = 0;
        wrapper.onBeginScoreReplace = [&](NWSingerWrapper*) { ++begins; };
        wrapper.onEndScoreReplace = [&](NWSingerWrapper*) { ++ends; };
        ASSERT_TRUE(wrapper.GetScore().noteTrack.Add(JapaneseNote(c.start, c.end - c.start, kSa), nullptr));
        for (int round = 1; round <= 2; ++round) {
            // Clock 0 removes 0 to 3840, and the rest of the note, 3840 to 4500, becomes 0 to 660.
            // Clock 4000 removes 3840 to 7680, and a note that runs past that range also loses its
            // part after it.
            ASSERT_TRUE(wrapper.DeleteMeasure(c.clock, 1)) << c.what;
            EXPECT_EQ(Clocks(wrapper.GetScore().noteTrack), std::vector<int>{c.cutStart}) << c.what;
            EXPECT_EQ(Ends(wrapper.GetScore().noteTrack), std::vector<int>{c.cutEnd}) << c.what;
            // The counters run on over both rounds, so matching the round also means that the undo
            // in between fires neither callback.
            EXPECT_EQ(begins, round) << c.what;
            EXPECT_EQ(ends, round) << c.what;
            ASSERT_TRUE(wrapper.GetUndoManager().undo()) << c.what;
        }
    }
}

TEST_F(Measures, ANegativeClockOrNoMeasuresDoNothing) {
    AddNotes({{480, 960}});
    for (const auto& [clock, count] : std::vector<std::pair<int, unsigned>>{{-1, 1}, {0, 0}}) {
        EXPECT_FALSE(wrapper().InsertMeasure(clock, count));
        EXPECT_FALSE(wrapper().DeleteMeasure(clock, count));
    }
    // A refused edit must not leave an empty step behind.
    EXPECT_TRUE(undo().getUndoDescriptions().isEmpty());
}

// With a voice: a long rest before the moved first note is analysed as several
// silences, the timing the user moved earlier stays with the notes, and undo and redo
// give back each state exactly.
TEST_F(Measures, InsertingInTheFirstMeasureCarriesTheTimingOfTheMovedNotes) {
    AddNotes({{480, 960}, {4000, 4480}});
    ASSERT_TRUE(score().tempoTrack->ReplaceMany({0}, {TempoTrack::MakeEvent(0, 100.0)}, nullptr));
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    std::vector<double> timing, defaults;
    wrapper().GetDurationParameters(timing, false);
    // Value 0 keeps its place, and the others move together, so the gaps between them stay as they
    // were.
    for (size_t i = 1; i < timing.size(); ++i) timing[i] -= 0.02;
    ASSERT_TRUE(wrapper().ChangeDurationParameters(timing, 0));
    // Taken after the timing change, so undoing the insertion has to bring back the user's timing
    // and not the defaults.
    const TrackSnapshot before = Take();

    ASSERT_TRUE(wrapper().InsertMeasure(1000, 2));
    ASSERT_EQ(Clocks(score().noteTrack), (std::vector<int>{8160, 11680}));
    ASSERT_GT(std::count(track.engine->state.phonemes.begin(), track.engine->state.phonemes.end(), "sil"), 0);
    const TrackSnapshot inserted = Take();
    wrapper().GetDurationParameters(defaults, true);
    ASSERT_EQ(inserted.timing.size(), defaults.size());
    size_t earlier = 0;
    for (size_t i = 0; i < inserted.timing.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(inserted.timing[i], inserted.timing[i - 1] + 0.005 - 1e-9) << i;
        }
        // The user's shift was 20 ms, so a value more than 15 ms before its default counts as
        // carried over.
        earlier += inserted.timing[i] < defaults[i] - 0.015 ? 1 : 0;
    }
    EXPECT_GE(earlier, 10u);  // the values of both notes

    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(Take().Differences(before), "");
    ASSERT_TRUE(undo().redo());
    EXPECT_EQ(Take().Differences(inserted), "");
    // Deleting the measures again brings the notes back; the rest before the first note
    // is not the one the user adjusted, so its silences keep their new defaults.
    ASSERT_TRUE(wrapper().DeleteMeasure(0, 2));
    EXPECT_EQ(Take().tracks, before.tracks);
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(Take().Differences(inserted), "");
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(Take().Differences(before), "");
}

}  // namespace cantelo
