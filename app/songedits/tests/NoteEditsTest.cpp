// The note edits as plain document operations: a note track, an undo manager and a
// frame that only names the undo step and counts the changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/songedits/NoteEdits.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

// Applies note edits to a short track and checks the resulting spans, the name of the undo step
// and that undo restores the track. An edit checks its arguments first and calls the frame only
// when there is something to change, so the list of names also shows which calls opened no change.
// The frame opens a transaction and passes on the result of the change without taking anything
// back. Track, undo manager, frame and edits are built in that order, as each edit works through
// the ones before.
class CountingFrame : public IScoreChangeFrame {
public:
    explicit CountingFrame(juce::UndoManager& undo) : undo(undo) {}

    bool RunScoreChange(const juce::String& name, const std::function<bool()>& change) override {
        names.push_back(name.toStdString());
        undo.beginNewTransaction(name);
        return change();
    }

    bool RunMarkChange(const juce::String& name, bool, const std::function<bool()>& change) override {
        return RunScoreChange(name, change);
    }

    void RestartRendering() override {}

    juce::UndoManager& undo;
    std::vector<std::string> names;
};

// The default language is 1 because 0 counts as no language when a note is added.
juce::ValueTree MakeNote(int clock, int duration, int number = 60, int language = 1) {
    return NoteTrack::MakeEvent(clock, duration, "a", number, static_cast<int>(nwsinger2::kNWSlurNone),
                                static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false, language, false);
}

// Clock:duration of every note, in order.
std::string Spans(const NoteTrack& notes) {
    std::string text;
    for (int i = 0; i < notes.GetNumEvents(); ++i) {
        const juce::ValueTree note = notes.GetEvent(i);
        if (!text.empty()) text += " ";
        text += std::to_string(static_cast<int>(note[ScoreIds::Clock])) + ":" +
                std::to_string(static_cast<int>(note[ScoreIds::Duration]));
    }
    return text;
}

class NoteEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three notes that touch each other, added without an undo manager so that undoing an edit
        // cannot remove them.
        for (int clock : {0, 960, 1920}) notes.Add(MakeNote(clock, 960), nullptr);
    }

    NoteTrack notes;
    juce::UndoManager undo;
    CountingFrame frame{undo};
    NoteEdits edits{notes, &undo, frame};
};

TEST_F(NoteEditsTest, EachEditIsOneNamedChangeThatUndoes) {
    struct Case {
        const char* name;
        std::function<bool(NoteEdits&)> edit;
        std::string after;
    };
    const std::vector<Case> cases = {
        {"Change Note", [](NoteEdits& e) { return e.ChangeNotes({1}, {MakeNote(1200, 480)}); },
         "0:960 1200:480 1920:960"},
        {"Add Note", [](NoteEdits& e) { return e.AddNotes({MakeNote(2880, 480)}, 1); },
         "0:960 960:960 1920:960 2880:480"},
        {"Delete Note",
         [](NoteEdits& e) {
             // The indices may be unsorted and repeated: notes 0 and 2 go once each, and the
             // middle note stays.
             return e.DeleteNotes({2, 0, 2});
         },
         "960:960"},
        {"Quantize Notes",
         [](NoteEdits& e) {
             // The step is twice as long as a note, so the two selected notes leave just one,
             // 0:1920. The third is not selected and keeps its span.
             return e.QuantizeNotes({0, 1}, 1920);
         },
         "0:1920 1920:960"},
        {"Join Note",
         [](NoteEdits& e) {
             // The caller supplies the joined note, which takes the place of both.
             return e.JoinNotes({0, 1}, MakeNote(0, 1920));
         },
         "0:1920 1920:960"},
        {"Split Note",
         [](NoteEdits& e) {
             return e.SplitNote(2, {MakeNote(1920, 480), MakeNote(2400, 480)});
         },
         "0:960 960:960 1920:480 2400:480"},
    };
    for (const auto& c : cases) {
        // The cases share one track. Clearing the names and undoing at the end gives each case the
        // same start.
        frame.names.clear();
        ASSERT_TRUE(c.edit(edits)) << c.name;
        EXPECT_EQ(frame.names, std::vector<std::string>{c.name});
        EXPECT_EQ(Spans(notes), c.after) << c.name;
        ASSERT_TRUE(undo.undo()) << c.name;
        EXPECT_EQ(Spans(notes), "0:960 960:960 1920:960") << c.name;
    }
}

TEST_F(NoteEditsTest, RefusedOrEmptyListsOpenNoChange) {
    // Nothing to do counts as success, and so does replacing a note with itself below; neither may
    // open an undo step.
    EXPECT_TRUE(edits.ChangeNotes({}, {}));
    EXPECT_TRUE(edits.ChangeNotes({1}, {notes.GetEvent(1)}));
    // Indices and replacements must pair up one to one.
    EXPECT_FALSE(edits.ChangeNotes({0, 1}, {MakeNote(0, 480)}));
    // Unlike in deletion, a repeated index is refused here, as it would give one note two
    // replacements.
    EXPECT_FALSE(edits.ChangeNotes({1, 1}, {MakeNote(0, 480), MakeNote(960, 480)}));
    EXPECT_FALSE(edits.ChangeNotes({5}, {MakeNote(0, 480)}));
    // One past the last note, and one before the first.
    EXPECT_FALSE(edits.ChangeNotes({3}, {MakeNote(0, 480)}));
    EXPECT_FALSE(edits.ChangeNotes({-1}, {MakeNote(0, 480)}));
    // One bad index refuses the whole list, and note 2 stays as it was.
    EXPECT_FALSE(edits.ChangeNotes({2, 3}, {MakeNote(1920, 480), MakeNote(2880, 480)}));
    EXPECT_FALSE(edits.SplitNote(3, {MakeNote(2880, 480), MakeNote(3360, 480)}));
    EXPECT_FALSE(edits.SplitNote(-1, {MakeNote(0, 480)}));
    EXPECT_FALSE(edits.JoinNotes({2, 3}, MakeNote(1920, 1920)));
    // A tree of another type is not accepted as a note.
    EXPECT_FALSE(edits.AddNotes({juce::ValueTree(ScoreIds::Score)}, 1));
    EXPECT_TRUE(edits.AddNotes({}, 1));
    // Joining no notes and splitting into no pieces are refused, although empty lists are fine for
    // changing and adding.
    EXPECT_FALSE(edits.JoinNotes({}, MakeNote(0, 960)));
    EXPECT_FALSE(edits.SplitNote(0, {}));
    EXPECT_TRUE(frame.names.empty());
    EXPECT_EQ(Spans(notes), "0:960 960:960 1920:960");
}

TEST_F(NoteEditsTest, TheLastNoteIsChangedSplitAndJoinedLikeAnyOther) {
    // The three edits build on each other without undo: the split leaves its pieces at indices 2
    // and 3, which the join then takes.
    ASSERT_TRUE(edits.ChangeNotes({2}, {MakeNote(1920, 480)}));
    EXPECT_EQ(Spans(notes), "0:960 960:960 1920:480");
    ASSERT_TRUE(edits.SplitNote(2, {MakeNote(1920, 240), MakeNote(2160, 240)}));
    EXPECT_EQ(Spans(notes), "0:960 960:960 1920:240 2160:240");
    ASSERT_TRUE(edits.JoinNotes({2, 3}, MakeNote(1920, 480)));
    EXPECT_EQ(Spans(notes), "0:960 960:960 1920:480");
    EXPECT_EQ(frame.names, (std::vector<std::string>{"Change Note", "Split Note", "Join Note"}));
}

TEST_F(NoteEditsTest, AddedNoteWithoutLanguageTakesTheDefault) {
    juce::ValueTree bare = MakeNote(2880, 480);
    bare.removeProperty(ScoreIds::NoteLanguage, nullptr);
    // A missing language and a language of 0 both become the default 5, while 3 is kept. The track
    // held three notes, so the new ones stand at indices 3 to 5.
    ASSERT_TRUE(edits.AddNotes({bare, MakeNote(3840, 480, 62, 0), MakeNote(4800, 480, 64, 3)}, 5));
    EXPECT_EQ(static_cast<int>(notes.GetEvent(3)[ScoreIds::NoteLanguage]), 5);
    EXPECT_EQ(static_cast<int>(notes.GetEvent(4)[ScoreIds::NoteLanguage]), 5);
    EXPECT_EQ(static_cast<int>(notes.GetEvent(5)[ScoreIds::NoteLanguage]), 3);
}

TEST_F(NoteEditsTest, QuantizingToNoLengthRemovesTheNote) {
    notes.Add(MakeNote(3000, 100), nullptr);
    // On a step of 960, both the start at 3000 and the end at 3100 lie nearest to 2880, so no
    // length is left.
    ASSERT_TRUE(edits.QuantizeNotes({3}, 960));
    EXPECT_EQ(Spans(notes), "0:960 960:960 1920:960");
    // A step of 0 gives no grid: the call succeeds and leaves the notes alone instead of removing
    // them.
    ASSERT_TRUE(edits.QuantizeNotes({0, 1, 2}, 0));
    EXPECT_EQ(Spans(notes), "0:960 960:960 1920:960");
}

}  // namespace

}  // namespace cantelo
