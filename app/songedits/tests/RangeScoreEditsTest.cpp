// The score's side of the range edits as plain document operations.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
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

// The cut as a walk from the song's first note: what halving to the first note must give.
void ClearNoteRangesByWalk(NoteTrack& notes, const std::vector<std::pair<int, int>>& noteRanges,
                           juce::UndoManager* undoManager) {
    for (const auto& [start, end] : noteRanges) {
        int i = 0;
        for (int k = 0; k < notes.GetNumEvents() && static_cast<int>(notes.GetEvent(k)[ScoreIds::Clock]) <= start; ++k)
            i = k;
        while (i < notes.GetNumEvents()) {
            juce::ValueTree note = notes.GetEvent(i);
            const int noteStart = note[ScoreIds::Clock];
            const int noteEnd = noteStart + static_cast<int>(note[ScoreIds::Duration]);
            if (noteStart >= end) break;
            if (noteEnd <= start) {
                ++i;
                continue;
            }
            if (noteStart < start) {
                note.setProperty(ScoreIds::Duration, start - noteStart, nullptr);
                notes.ReplaceMany({i}, {note}, undoManager);
            } else if (noteEnd > end) {
                note.setProperty(ScoreIds::Clock, end, nullptr);
                note.setProperty(ScoreIds::Duration, noteEnd - end, nullptr);
                notes.ReplaceMany({i}, {note}, undoManager);
            } else {
                if (notes.Remove(i, undoManager)) continue;
            }
            ++i;
        }
    }
}

// Random songs placed note by note as the track places them (a note starting inside
// another cuts it), cut by random ranges (before, across and after every note, several
// at once) as the cut and as the walk, then undone and redone: the notes must be the
// same at every step, and stay in order of start.
TEST(RangeScoreEditsCut, HalvingToTheFirstNoteCutsAsTheWalkFromTheSongsStart) {
    std::mt19937 random(98);
    int compared = 0;
    for (int song = 0; song < 300; ++song) {
        Score halved{nullptr, nullptr, nullptr};
        Score walked{nullptr, nullptr, nullptr};
        const int count = static_cast<int>(random() % 14);
        int clock = static_cast<int>(random() % 3) * 240;
        for (int n = 0; n < count; ++n) {
            const int duration = 120 * (1 + static_cast<int>(random() % 8));
            for (Score* score : {&halved, &walked}) score->noteTrack.Add(RangeNote(clock, duration), nullptr);
            // Next start: at the same clock, inside this note, at its end or after a rest.
            const int step = static_cast<int>(random() % 4);
            clock += step == 0 ? 0 : step == 1 ? duration / 2 : step == 2 ? duration : duration + 240;
        }
        const int songEnd = clock + 960;
        std::vector<std::pair<int, int>> ranges;
        const int rangeCount = 1 + static_cast<int>(random() % 3);
        for (int r = 0; r < rangeCount; ++r) {
            const int a = 60 * static_cast<int>(random() % static_cast<unsigned>(songEnd / 60 + 2)) - 120;
            const int b = a + 60 * static_cast<int>(random() % 40);
            ranges.push_back({a, b});
        }
        juce::UndoManager halvedUndo;
        juce::UndoManager walkedUndo;
        const std::string before = ClocksOf(walked.noteTrack, ScoreIds::Duration);
        halvedUndo.beginNewTransaction("Cut");
        walkedUndo.beginNewTransaction("Cut");
        RangeScoreEdits::ClearNoteRanges(halved.noteTrack, ranges, &halvedUndo);
        ClearNoteRangesByWalk(walked.noteTrack, ranges, &walkedUndo);
        const std::string after = ClocksOf(walked.noteTrack, ScoreIds::Duration);
        std::string what = "song " + std::to_string(song) + ": " + before + " cut";
        for (const auto& [a, b] : ranges) what += " [" + std::to_string(a) + "," + std::to_string(b) + ")";
        // Every song that cuts otherwise is told, not only the first.
        EXPECT_EQ(ClocksOf(halved.noteTrack, ScoreIds::Duration), after) << what;
        EXPECT_TRUE(EventTrack::IsInClockOrder(halved.noteTrack.tree)) << what;
        if (ClocksOf(halved.noteTrack, ScoreIds::Duration) != after) continue;
        // A cut that touches no note leaves nothing to undo, in both.
        ASSERT_EQ(halvedUndo.canUndo(), walkedUndo.canUndo()) << what;
        if (after == before) continue;
        ++compared;
        ASSERT_TRUE(halvedUndo.undo() && walkedUndo.undo()) << what;
        ASSERT_EQ(ClocksOf(halved.noteTrack, ScoreIds::Duration), before) << what;
        ASSERT_EQ(ClocksOf(walked.noteTrack, ScoreIds::Duration), before) << what;
        ASSERT_TRUE(halvedUndo.redo() && walkedUndo.redo()) << what;
        ASSERT_EQ(ClocksOf(halved.noteTrack, ScoreIds::Duration), after) << what;
    }
    // Most cuts must change the song, or the comparison proves little.
    EXPECT_GT(compared, 150);
}

}  // namespace

}  // namespace cantelo
