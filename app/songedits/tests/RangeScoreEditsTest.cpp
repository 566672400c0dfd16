// The score's side of the range edits as plain document operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songedits/RangeScoreEdits.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

juce::ValueTree RangeNote(int clock, int duration) {
    return NoteTrack::MakeEvent(clock, duration, "a", 60, static_cast<int>(nwsinger2::kNWSlurNone),
                                static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false, 1, false);
}

std::string ClocksOf(const EventTrack& track, const juce::Identifier& value) {
    std::string text;
    for (int i = 0; i < track.GetNumEvents(); ++i) {
        const juce::ValueTree event = track.GetEvent(i);
        if (!text.empty()) text += " ";
        text += std::to_string(static_cast<int>(event[ScoreIds::Clock])) + "=" +
                std::to_string(static_cast<int>(static_cast<double>(event[value])));
    }
    return text;
}

class RangeScoreEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& note : {RangeNote(0, 960), RangeNote(960, 960), RangeNote(1920, 960), RangeNote(2880, 960)})
            score.noteTrack.Add(note, nullptr);
        score.tempoTrack->Add(TempoTrack::MakeEvent(1000, 90.0), nullptr);
        score.tempoTrack->Add(TempoTrack::MakeEvent(3000, 150.0), nullptr);
    }

    Score score{nullptr, nullptr, nullptr};
    juce::UndoManager undo;
};

TEST_F(RangeScoreEditsTest, ClearedRangesCutTheirNotesAndKeepTheMarksInForceAfterThem) {
    const std::vector<std::pair<int, int>> ranges{{480, 2400}};
    const RangeScoreEdits::RangeMarks kept = RangeScoreEdits::MarksInForceAfter(score, ranges);
    ASSERT_EQ(kept.tempos.size(), 1u);
    undo.beginNewTransaction("Delete");
    RangeScoreEdits::ClearNoteRanges(score.noteTrack, ranges, &undo);
    RangeScoreEdits::ClearMarkRanges(score, ranges, false, &undo);
    RangeScoreEdits::AddRangeMarks(score, juce::ValueTree(), kept, false, &undo);
    EXPECT_EQ(ClocksOf(score.noteTrack, ScoreIds::Duration), "0=480 2400=480 2880=960");
    EXPECT_EQ(ClocksOf(*score.tempoTrack, ScoreIds::Tempo), "0=120 2400=90 3000=150");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(ClocksOf(score.noteTrack, ScoreIds::Duration), "0=960 960=960 1920=960 2880=960");
    EXPECT_EQ(ClocksOf(*score.tempoTrack, ScoreIds::Tempo), "0=120 1000=90 3000=150");
}

TEST_F(RangeScoreEditsTest, KeptTempoStaysAndCopiedMarksStartAtTheRange) {
    const std::vector<std::pair<int, int>> ranges{{480, 2400}};
    RangeScoreEdits::ClearMarkRanges(score, ranges, true, nullptr);
    EXPECT_EQ(ClocksOf(*score.tempoTrack, ScoreIds::Tempo), "0=120 1000=90 3000=150");
    juce::ValueTree copied(ScoreIds::Score);
    RangeScoreEdits::CopyMarks(*score.tempoTrack, 2000, 4000, copied);
    ASSERT_EQ(copied.getNumChildren(), 2);
    EXPECT_EQ(static_cast<int>(copied.getChild(0)[ScoreIds::Clock]), 2000);
    EXPECT_EQ(static_cast<double>(copied.getChild(0)[ScoreIds::Tempo]), 90.0);
    EXPECT_EQ(static_cast<int>(copied.getChild(1)[ScoreIds::Clock]), 3000);
}

}  // namespace

}  // namespace cantelo
