// The mark edits as plain document operations: a score of its own, an undo manager and
// a frame that records how each change was framed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/LanguageConstants.h"
#include "app/common/ScoreIds.h"
#include "app/common/SolfegeSyllables.h"
#include "app/document/Score.h"
#include "app/songedits/MarkEdits.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

// Drives edits of tempo, key and dynamics marks on a bare score and checks the marks left in the
// tracks, the undo steps and the names under which the changes were framed. An edit hands its
// change to the frame as a function; the frame notes the name, opens a transaction, runs the
// function and takes the transaction back if it returns false. Edits and frame share one undo
// manager, so a test can step back through what was recorded. A new score already holds a tempo
// mark of 120 at clock 0, so the first tempo added after it has index 1.
class RecordingMarkFrame : public IScoreChangeFrame {
public:
    explicit RecordingMarkFrame(juce::UndoManager& undo) : undo(undo) {}

    bool RunScoreChange(const juce::String& name, const std::function<bool()>& change) override {
        return RunMarkChange(name, false, change);
    }

    bool RunMarkChange(const juce::String& name, bool replacesScore, const std::function<bool()>& change) override {
        // The name is recorded before the change runs, so a change that fails inside the frame
        // still shows up in calls.
        calls.push_back(name.toStdString() + (replacesScore ? " (replaces)" : ""));
        undo.beginNewTransaction(name);
        if (change()) return true;
        // Takes back only what this change did. If it failed before touching the score, the new
        // transaction is still empty and JUCE undoes nothing, so earlier steps stay.
        undo.undoCurrentTransactionOnly();
        return false;
    }

    void RestartRendering() override { ++restarts; }

    juce::UndoManager& undo;
    std::vector<std::string> calls;
    int restarts = 0;
};

// Writes the tempo track as clock@tempo with the tempo cut to a whole number, so 90.0 at clock
// 3840 after the initial mark reads "0@120 3840@90".
std::string Tempos(const Score& score) {
    std::string text;
    for (int i = 0; i < score.tempoTrack->GetNumEvents(); ++i) {
        const juce::ValueTree mark = score.tempoTrack->GetEvent(i);
        if (!text.empty()) text += " ";
        text += std::to_string(static_cast<int>(mark[ScoreIds::Clock])) + "@" +
                std::to_string(static_cast<int>(static_cast<double>(mark[ScoreIds::Tempo])));
    }
    return text;
}

class MarkEditsTest : public ::testing::Test {
protected:
    // The order of these members matters: frame is built from undo, and edits from score, undo and
    // frame, so edits has to come last.
    Score score{nullptr, nullptr, nullptr};
    juce::UndoManager undo;
    RecordingMarkFrame frame{undo};
    MarkEdits edits{score, &undo, frame};
};

TEST_F(MarkEditsTest, EditsAreNamedByTheirMarksAndOnlyDynamicsLeaveTheTimingBe) {
    ASSERT_TRUE(edits.AddMarks({TempoTrack::MakeEvent(3840, 90.0)}, false, 0));
    // Marks of two kinds in one edit share the general name "Mark"; a single kind gives its own
    // name.
    ASSERT_TRUE(edits.AddMarks({DynamicsTrack::MakeEvent(0, 7), KeyTrack::MakeEvent(0, 0, 1)}, false, 0));
    ASSERT_TRUE(edits.ChangeMarks({1}, {TempoTrack::MakeEvent(3840, 100.0)}, false, 0));
    ASSERT_TRUE(edits.ChangeMarks({0}, {DynamicsTrack::MakeEvent(0, 3)}, false, 0));
    ASSERT_TRUE(edits.DeleteMarks({0}, ScoreIds::Dynamics, false, 0));
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"Add Tempo (replaces)", "Add Mark (replaces)",
                                                      "Change Tempo (replaces)", "Change Dynamic",
                                                      "Delete Dynamic"}));
    EXPECT_EQ(Tempos(score), "0@120 3840@100");
    // Three steps back pass the deleted dynamic, the changed dynamic and the changed tempo, which
    // brings 100 back to 90. The two additions stay.
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Tempos(score), "0@120 3840@90");
}

TEST_F(MarkEditsTest, RefusedChangesLeaveTheScoreAndNoUndoStep) {
    ASSERT_TRUE(edits.AddMarks({TempoTrack::MakeEvent(3840, 90.0)}, false, 0));
    EXPECT_FALSE(edits.ChangeMarks({}, {}, false, 0));
    // Both indices exist in the tempo track, but the replacements are of different kinds, and one
    // edit changes marks of one track.
    EXPECT_FALSE(edits.ChangeMarks({0, 1}, {TempoTrack::MakeEvent(0, 60.0), KeyTrack::MakeEvent(0, 0, 2)}, false, 0));
    EXPECT_FALSE(edits.ChangeMarks({7}, {TempoTrack::MakeEvent(0, 60.0)}, false, 0));
    // The track holds two marks, so 2 is the first index past the end.
    EXPECT_FALSE(edits.ChangeMarks({2}, {TempoTrack::MakeEvent(0, 60.0)}, false, 0));
    EXPECT_FALSE(edits.ChangeMarks({-1}, {TempoTrack::MakeEvent(0, 60.0)}, false, 0));
    EXPECT_FALSE(edits.DeleteMarks({2}, ScoreIds::Sound, false, 0));
    EXPECT_FALSE(edits.DeleteMarks({1, 1}, ScoreIds::Sound, false, 0));
    EXPECT_FALSE(edits.DeleteMarks({0}, juce::Identifier("Unknown"), false, 0));
    EXPECT_FALSE(edits.ReplaceTempoMarks({KeyTrack::MakeEvent(0, 0, 1)}));
    EXPECT_EQ(Tempos(score), "0@120 3840@90");
    EXPECT_EQ(frame.restarts, 0);
    // A single undo reaches the added tempo mark, which shows that no refused call left a step on
    // top of it.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Tempos(score), "0@120");
}

TEST_F(MarkEditsTest, ARepeatedIndexDeletesNothingAndLeavesTheNeighbourBe) {
    ASSERT_TRUE(edits.AddMarks({TempoTrack::MakeEvent(3840, 90.0), TempoTrack::MakeEvent(7680, 60.0)}, false, 0));
    frame.calls.clear();
    // One list repeats an index side by side, the other with a different index between. Deleting
    // index 1 twice in turn would take the mark at 7680 once it had moved up into the freed place.
    for (const std::vector<int>& indices : {std::vector<int>{1, 1}, std::vector<int>{2, 0, 2}})
        EXPECT_FALSE(edits.DeleteMarks(indices, ScoreIds::Sound, false, 0)) << indices.size();
    EXPECT_EQ(Tempos(score), "0@120 3840@90 7680@60");

    // The last mark and the first, each by itself, are one step each.
    ASSERT_TRUE(edits.DeleteMarks({2}, ScoreIds::Sound, false, 0));
    ASSERT_TRUE(edits.DeleteMarks({0}, ScoreIds::Sound, false, 0));
    // Two marks were left after the first deletion, so index 2 names none now. The refusal must
    // add no step, or the next undo would not bring back the mark at 0.
    EXPECT_FALSE(edits.DeleteMarks({2}, ScoreIds::Sound, false, 0));
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Tempos(score), "0@120 3840@90");
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(Tempos(score), "0@120 3840@90 7680@60");
}

TEST_F(MarkEditsTest, SolfegeNotesAreNamedFromTheTonicOfEveryKey) {
    // The notes store a language one above its constant, while UpdateMarkDerivedNotes and
    // GetDoReMiSyllable are given the constant itself.
    constexpr int kEnglish = SingerConstants::en_US + 1;
    constexpr int kLowestC = 48;
    for (int mode : {0, 1}) {
        // With -3 fifths, 7 * -3 is -21. In major the remainder is -9, and adding 12 gives tonic
        // 3; in minor -21 + 9 is -12, which gives tonic 0. The added 12 is needed because the
        // remainder of a negative number is negative or zero in C++.
        for (int fifths = -7; fifths <= 7; ++fifths) {
            // The tonic walks a fifth (7 semitones) per sharp; a minor key's sits at the
            // sixth degree (9 semitones) of its relative major.
            const int tonic = ((7 * fifths + (mode == 1 ? 9 : 0)) % 12 + 12) % 12;
            score.noteTrack.Clear(nullptr);
            // Twelve notes climb from the tonic by semitones, so a note's index is also its
            // degree. They start with the lyric "a", which has to give way to a syllable.
            for (int degree = 0; degree < 12; ++degree)
                score.noteTrack.Add(NoteTrack::MakeEvent(degree * 960, 960, "a", kLowestC + tonic + degree,
                                                         static_cast<int>(nwsinger2::kNWSlurNone),
                                                         static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false,
                                                         false, kEnglish, true),
                                    nullptr);
            score.keyTrack->Clear(nullptr);
            score.keyTrack->Add(KeyTrack::MakeEvent(0, mode, fifths), nullptr);
            edits.UpdateMarkDerivedNotes(SingerConstants::en_US);
            // The expected syllable depends on degree, mode and language but not on fifths, so a
            // tonic worked out wrongly for some key shows as shifted names.
            for (int degree = 0; degree < 12; ++degree)
                EXPECT_EQ(score.noteTrack.GetEvent(degree)[ScoreIds::Lyric].toString(),
                          SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(degree), mode == 0,
                                                             SingerConstants::en_US))
                    << "fifths " << fifths << " mode " << mode << " degree " << degree;
        }
    }
}

TEST_F(MarkEditsTest, ReplacedTempoMarksRestartRendering) {
    // The list replaces the whole track, the initial 120 included, rather than being merged into
    // it.
    ASSERT_TRUE(edits.ReplaceTempoMarks({TempoTrack::MakeEvent(0, 80.0), TempoTrack::MakeEvent(1920, 140.0)}));
    EXPECT_EQ(Tempos(score), "0@80 1920@140");
    EXPECT_EQ(frame.restarts, 1);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"Change Mark (replaces)"});
}

TEST_F(MarkEditsTest, AKeyChangeRenamesTheSolfegeNotesOnlyWhenAsked) {
    juce::ValueTree doReMi = NoteTrack::MakeEvent(0, 960, "do", 60, static_cast<int>(nwsinger2::kNWSlurNone),
                                                  static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false,
                                                  1, true);
    score.noteTrack.Add(doReMi, nullptr);
    // The lyric is read back from the track, so the comparison holds whatever the track stored for
    // "do".
    const juce::String before = score.noteTrack.GetEvent(0)[ScoreIds::Lyric].toString();
    ASSERT_TRUE(edits.AddMarks({KeyTrack::MakeEvent(0, 0, 2)}, false, 0));
    EXPECT_EQ(score.noteTrack.GetEvent(0)[ScoreIds::Lyric].toString(), before);
    // The key is the same as the one just added, so only the flag can cause the renaming. Two
    // fifths put the tonic at 2, which makes note 60 degree 10 instead of 0.
    ASSERT_TRUE(edits.ChangeMarks({0}, {KeyTrack::MakeEvent(0, 0, 2)}, true, 0));
    const juce::String after = score.noteTrack.GetEvent(0)[ScoreIds::Lyric].toString();
    EXPECT_NE(after, before);
    // Key mark and renamed lyric belong to one step, so one undo restores the lyric.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(score.noteTrack.GetEvent(0)[ScoreIds::Lyric].toString(), before);
}

}  // namespace

}  // namespace cantelo
