// The score's side of inserting and deleting measures as plain document operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songedits/MeasureEdits.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

// Opens and closes gaps of whole measures in a score and compares the tracks, written as text,
// before the edit, after it and after undo. Both edits work in two stages: first the signatures
// after the insertion, or the marks to keep after a deletion, are worked out from the untouched
// score, then the result is passed to the call that moves the events. The constant is the length
// in ticks of a measure in the score's initial signature, and the expected clocks are built on it.
constexpr int kBar = 3840;

juce::ValueTree BarNote(int clock, int duration) {
    return NoteTrack::MakeEvent(clock, duration, "a", 60, static_cast<int>(nwsinger2::kNWSlurNone),
                                static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false, 1, false);
}

// Clock:duration of every note, or clock@value of every mark of a track.
std::string Events(const EventTrack& track, const juce::Identifier& value) {
    std::string text;
    for (int i = 0; i < track.GetNumEvents(); ++i) {
        const juce::ValueTree event = track.GetEvent(i);
        if (!text.empty()) text += " ";
        // Values go through double first because a tempo is a fraction; it is then cut to a whole
        // number, as the clocks and beats are whole anyway.
        text += std::to_string(static_cast<int>(event[ScoreIds::Clock])) + (value == ScoreIds::Duration ? ":" : "@") +
                std::to_string(static_cast<int>(static_cast<double>(event[value])));
    }
    return text;
}

class MeasureEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second note runs from 3000 to 4800 and so crosses the bar line at 3840. The third
        // starts where it ends, inside measure 1, and the fourth on the first tick of measure 2.
        for (const auto& note :
             {BarNote(0, 960), BarNote(3000, 1800), BarNote(kBar + 960, 960), BarNote(2 * kBar, 960)})
            score.noteTrack.Add(note, nullptr);
        score.tempoTrack->Add(TempoTrack::MakeEvent(kBar + 1000, 90.0), nullptr);
    }

    std::string Notes() const { return Events(score.noteTrack, ScoreIds::Duration); }
    std::string Tempos() const { return Events(*score.tempoTrack, ScoreIds::Tempo); }

    Score score{nullptr, nullptr, nullptr};
    juce::UndoManager undo;
};

TEST_F(MeasureEditsTest, AnInsertedMeasureMovesWhatStartsInOrAfterIt) {
    const TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    // Measures count from 0, and a clock inside a measure will do.
    EXPECT_EQ(MeasureEdits::MeasureOf(signatures, kBar + 100), 1);
    MeasureEdits::MovedSignatures moved;
    ASSERT_TRUE(MeasureEdits::SignaturesAfterInsertedMeasures(signatures, kBar, 1, moved));
    undo.beginNewTransaction("Insert Measure");
    // The return value is the length of the gap in ticks, not its position.
    EXPECT_EQ(MeasureEdits::OpenMeasureGap(score, kBar + 100, kBar, 1, moved, &undo), kBar);
    // The note at 3000 starts before the gap and keeps its full length although it reaches past
    // 3840. The two later notes move by 3840: 4800 to 8640 and 7680 to 11520.
    EXPECT_EQ(Notes(), "0:960 3000:1800 8640:960 11520:960");
    EXPECT_EQ(Tempos(), "0@120 8680@90");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Notes(), "0:960 3000:1800 4800:960 7680:960");
}

TEST_F(MeasureEditsTest, EventsStandingExactlyOnTheInsertionTickMoveWithTheGap) {
    // Every kind of event at the first tick of the measure where the gap opens, and
    // one a tick before it that must stay.
    score.noteTrack.Add(BarNote(2 * kBar - 960, 959), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(2 * kBar, 100.0), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(2 * kBar, 0, 2), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(2 * kBar - 1, 3), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(2 * kBar, 5), nullptr);
    // The new signature starts exactly where the gap opens.
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(2 * kBar, 3, 4), nullptr);

    const TimeSignatureTrack& signatures = *score.timeSignatureTrack;
    MeasureEdits::MovedSignatures moved;
    ASSERT_TRUE(MeasureEdits::SignaturesAfterInsertedMeasures(signatures, 2 * kBar, 1, moved));
    undo.beginNewTransaction("Insert Measure");
    // The inserted measure takes its length from the 4/4 before the gap and is 3840 long; a 3/4
    // measure would give 2880.
    EXPECT_EQ(MeasureEdits::OpenMeasureGap(score, 2 * kBar, 2 * kBar, 1, moved, &undo), kBar);

    EXPECT_EQ(Notes(), "0:960 3000:1800 4800:960 6720:959 11520:960");
    EXPECT_EQ(Tempos(), "0@120 4840@90 11520@100");
    EXPECT_EQ(Events(*score.keyTrack, ScoreIds::Fifths), "0@0 11520@2");
    EXPECT_EQ(Events(score.dynamicsTrack, ScoreIds::Value), "0@5 7679@3 11520@5");
    // The 3/4 moves along with the music it governed, so the inserted measure stays in 4/4.
    EXPECT_EQ(Events(signatures, ScoreIds::Beats), "0@4 11520@3");
}

TEST_F(MeasureEditsTest, ADeletedMeasureCutsCrossingNotesAndKeepsTheMarkInForceAfterIt) {
    // This has to run before the gap is closed, while the tempo mark at 4840 inside the doomed
    // measure can still be found.
    const MeasureEdits::KeptMarks kept = MeasureEdits::MarksToKeep(score, kBar, 2 * kBar);
    EXPECT_TRUE(kept.tempo.isValid());
    undo.beginNewTransaction("Delete Measure");
    MeasureEdits::CloseMeasureGap(score, kBar, 2 * kBar, 1, kept, &undo);
    // The crossing note is cut at the gap's first tick, 3840 - 3000 = 840. The note at 4800
    // started inside and is gone, and the one at 7680 moves back to 3840.
    EXPECT_EQ(Notes(), "0:960 3000:840 3840:960");
    // The 90 from inside the measure was in force at 7680, so it is set down again at 3840, where
    // that music now begins.
    EXPECT_EQ(Tempos(), "0@120 3840@90");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Notes(), "0:960 3000:1800 4800:960 7680:960");
    EXPECT_EQ(Tempos(), "0@120 4840@90");
}

TEST_F(MeasureEditsTest, ADeletedMeasureTakesWhatStartsOnItsFirstTickAndMovesBackWhatStartsOnTheNext) {
    score.noteTrack.Clear(nullptr);
    // Clearing the tempo track still leaves a mark of 120 at clock 0, as the assertion below
    // shows.
    score.tempoTrack->Clear(nullptr);
    for (const auto& note :
         {BarNote(kBar - 960, 960), BarNote(kBar, 960), BarNote(2 * kBar - 960, 960), BarNote(2 * kBar, 960)})
        score.noteTrack.Add(note, nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(kBar, 100.0), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(2 * kBar, 80.0), nullptr);
    ASSERT_EQ(Tempos(), "0@120 3840@100 7680@80");

    const MeasureEdits::KeptMarks kept = MeasureEdits::MarksToKeep(score, kBar, 2 * kBar);
    EXPECT_FALSE(kept.tempo.isValid()) << "the mark on the next measure's first tick holds there already";
    undo.beginNewTransaction("Delete Measure");
    MeasureEdits::CloseMeasureGap(score, kBar, 2 * kBar, 1, kept, &undo);
    // The note ending on the gap's first tick stays; those inside go; the next measure's moves back.
    EXPECT_EQ(Notes(), "2880:960 3840:960");
    // The 100 goes with its measure, and the 80 moves from 7680 to 3840.
    EXPECT_EQ(Tempos(), "0@120 3840@80");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Notes(), "2880:960 3840:960 6720:960 7680:960");
    EXPECT_EQ(Tempos(), "0@120 3840@100 7680@80");
}

}  // namespace

}  // namespace cantelo
