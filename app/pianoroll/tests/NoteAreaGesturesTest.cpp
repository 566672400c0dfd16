/*
 * Drives the note area with simulated clicks, drags and direct calls, then checks the notes, the
 * selection and the name of the resulting undo step. Each test builds its own NoteAreaWindow and
 * aims at points computed from ticks, keys or note bounds, so no fixed pixel positions are needed.
 * The expected numbers rest on the test song: 32 notes, one every 480 ticks, so note 3 starts at
 * 1440 and note 31 runs from 14880 to 15360. Edits made by calling the area directly are followed
 * by Settle before the notes are read back.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace cantelo {

namespace {

using Tool = ControlPanelStatus::EditTool;

// Joins step and octave into one semitone number, so a move across an octave is still a plain
// difference. These numbers lie 12 below the keys given to YOfKey: a note drawn at key 80 reads
// back as 68.
int NumberOf(const juce::ValueTree& note) {
    return static_cast<int>(note[ScoreIds::PitchStep]) + 12 * static_cast<int>(note[ScoreIds::PitchOctave]);
}

// Sorted, so the expected lists do not depend on the order in which the selection hands out its
// indices.
std::vector<int> Selected(NoteAreaWindow& window) {
    auto indices = window.area->GetSelection().GetSelectedIndices();
    std::sort(indices.begin(), indices.end());
    return indices;
}

// One gesture is one undo step: undoing it gives the song back as it was.
void ExpectOneUndoStep(NoteAreaWindow& window, const juce::String& before, const juce::String& name) {
    // The name has to be read before the undo, which takes the step off the top of the history.
    // The later canUndo check only proves a single step if the history was empty before the
    // gesture.
    EXPECT_EQ(window.Undo().getUndoDescription(), name);
    ASSERT_TRUE(window.Undo().undo());
    EXPECT_FALSE(window.Undo().canUndo());
    EXPECT_EQ(window.Spans(), before);
}

}  // namespace

TEST(NoteAreaGestures, ClicksSelectWithShiftExtendingAndCtrlToggling) {
    NoteAreaWindow window;
    window.Click(window.NoteCentre(3));
    EXPECT_EQ(Selected(window), std::vector<int>({3}));
    window.Click(window.NoteCentre(6), juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(Selected(window), std::vector<int>({3, 4, 5, 6}));
    // Toggling takes note 4 out of the middle of the range and leaves the others selected.
    window.Click(window.NoteCentre(4), juce::ModifierKeys::commandModifier);
    EXPECT_EQ(Selected(window), std::vector<int>({3, 5, 6}));
    // Tick 15700 lies past the end of the last note at 15360, so this click hits empty space and
    // clears the selection. None of the four clicks may leave an undo step.
    window.Click({window.XOf(15700), window.YOfKey(88)});
    EXPECT_TRUE(Selected(window).empty());
    EXPECT_FALSE(window.Undo().canUndo());
}

TEST(NoteAreaGestures, DraggingABodyMovesTheNoteAndIsOneUndoStep) {
    NoteAreaWindow window;
    const juce::String before = window.Spans();
    const auto from = window.NoteCentre(3);
    // Screen y grows downwards, so moving up two rows means subtracting two row heights. The note
    // goes from 69 to 71, and with no horizontal movement its start stays at 3 * 480 = 1440.
    window.DragGesture(from, from - juce::Point<float>(0.0f, 2.0f * static_cast<float>(window.area->RowHeight())));
    EXPECT_EQ(NumberOf(window.Notes().GetEvent(3)), 71);
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(3)[ScoreIds::Clock]), 1440);
    EXPECT_EQ(Selected(window), std::vector<int>({3}));  // the moved note stays selected
    EXPECT_TRUE(window.statusMessages.isEmpty());
    ExpectOneUndoStep(window, before, "Change Note");
}

TEST(NoteAreaGestures, DraggingTheEndEdgeResizesTheNote) {
    NoteAreaWindow window;
    const juce::String before = window.Spans();
    const auto& bar = window.area->GetNoteEntries()[31].bounds;
    // Three pixels inside the right end of the bar, near enough to grab the edge instead of the
    // body. Note 31 is the last one, so it can grow without running into a neighbour.
    const juce::Point<float> edge{static_cast<float>(bar.getRight()) - 3.0f, static_cast<float>(bar.getCentreY())};
    // The difference of two XOf values turns a length in ticks into a width in pixels. Dragging by
    // 480 ticks takes the duration from 480 to 960.
    window.DragGesture(edge, edge + juce::Point<float>(window.XOf(480) - window.XOf(0), 0.0f));
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(31)[ScoreIds::Duration]), 960);
    ExpectOneUndoStep(window, before, "Change Note");
}

TEST(NoteAreaGestures, DraggingTheStartEdgeResizesFromTheFront) {
    NoteAreaWindow window;
    const auto& bar = window.area->GetNoteEntries()[31].bounds;
    const juce::Point<float> edge{static_cast<float>(bar.getX()) + 3.0f, static_cast<float>(bar.getCentreY())};
    window.DragGesture(edge, edge + juce::Point<float>(window.XOf(240) - window.XOf(0), 0.0f));
    // The end stays fixed at 15360 while the start moves: 14880 + 240 = 15120, which leaves a
    // duration of 240.
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(31)[ScoreIds::Clock]), 15120);
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(31)[ScoreIds::Duration]), 240);
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
}

TEST(NoteAreaGestures, AltAtMouseUpDuplicatesAndKeepsTheOriginalsSelected) {
    NoteAreaWindow window;
    const juce::String before = window.Spans();
    const auto from = window.NoteCentre(31);
    // A voice sings one note at a time: the copy goes after the song, a row higher.
    const juce::Point<float> to =
        from + juce::Point<float>(window.XOf(480) - window.XOf(0), -static_cast<float>(window.area->RowHeight()));
    // The steps are sent one by one because alt must be absent during the press and the drag and
    // present only at the release. That shows the modifier at mouse-up decides between moving and
    // copying.
    window.Move(from);
    window.Down(from);
    window.Drag(to);
    window.Up(to, juce::ModifierKeys::altModifier);
    ASSERT_EQ(window.Notes().GetNumEvents(), 33);
    // The original keeps its pitch of 72, while the copy is one row higher at 73 and starts at
    // 14880 + 480 = 15360.
    EXPECT_EQ(NumberOf(window.Notes().GetEvent(31)), 72);
    EXPECT_EQ(NumberOf(window.Notes().GetEvent(32)), 73);
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(32)[ScoreIds::Clock]), 15360);
    EXPECT_EQ(Selected(window), std::vector<int>({31}));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Add Note");
    ASSERT_TRUE(window.Undo().undo());
    EXPECT_EQ(window.Spans(), before);
}

TEST(NoteAreaGestures, TheDrawToolDrawsANoteOnTheGridAndCtrlTurnsItIntoAnEraser) {
    NoteAreaWindow window;
    window.control.editTool = Tool::Draw;
    const juce::String before = window.Spans();
    // Both ends lie off the grid and are snapped: 15370 goes back to 15360 and 15830 goes on to
    // 15840, which gives the duration of 480 expected below.
    window.DragGesture({window.XOf(15370), window.YOfKey(80)}, {window.XOf(15830), window.YOfKey(80)});
    ASSERT_EQ(window.Notes().GetNumEvents(), 33);
    const auto drawn = window.Notes().GetEvent(32);
    EXPECT_EQ(static_cast<int>(drawn[ScoreIds::Clock]), 15360);
    EXPECT_EQ(static_cast<int>(drawn[ScoreIds::Duration]), 480);
    EXPECT_EQ(NumberOf(drawn), 68);
    EXPECT_EQ(Selected(window), std::vector<int>({32}));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Add Note");

    // The draw tool is still active here. The held modifier alone makes the click erase the drawn
    // note, which brings the song back to its earlier spans without an undo.
    window.Click(window.NoteCentre(32), juce::ModifierKeys::commandModifier);
    EXPECT_EQ(window.Spans(), before);
}

TEST(NoteAreaGestures, TheEraserDeletesEveryNoteItsPathCrossesInOneStep) {
    NoteAreaWindow window;
    window.control.editTool = Tool::Eraser;
    const juce::String before = window.Spans();
    // Notes 14-16 step down from key 77 to 76; a path through their rows.
    window.DragGesture({window.XOf(14 * 480 + 100), window.YOfKey(77)}, {window.XOf(16 * 480 + 300), window.YOfKey(76)},
                       {}, 12);
    // The path starts inside note 14 and ends inside note 16, so three notes go: 32 - 3 = 29.
    EXPECT_EQ(window.Notes().GetNumEvents(), 29);
    ExpectOneUndoStep(window, before, "Delete Note");
}

TEST(NoteAreaGestures, SplitInsideANoteAndJoinAtItsEdge) {
    NoteAreaWindow window;
    window.control.editTool = Tool::SplitAndJoin;
    // Tick 2640 is the middle of note 5, which spans 2400 to 2880, so each half gets 240 ticks and
    // the later notes move up one index.
    window.Click({window.XOf(5 * 480 + 240), window.NoteCentre(5).y});
    ASSERT_EQ(window.Notes().GetNumEvents(), 33);
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(5)[ScoreIds::Duration]), 240);
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(6)[ScoreIds::Clock]), 2640);
    EXPECT_EQ(window.Notes().GetEvent(6)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("ー"));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Split Note");

    // A click that snaps to the start of note 6 joins it with note 5 again.
    window.Click({window.XOf(2640 + 20), window.NoteCentre(6).y});
    ASSERT_EQ(window.Notes().GetNumEvents(), 32);
    EXPECT_EQ(static_cast<int>(window.Notes().GetEvent(5)[ScoreIds::Duration]), 480);
    // Joining strings the two lyrics together, so it restores the note's length but is not the
    // reverse of the split: the prolonging mark stays in the text.
    EXPECT_EQ(window.Notes().GetEvent(5)[ScoreIds::Lyric].toString(), juce::String::fromUTF8("らー"));
    EXPECT_EQ(window.Undo().getUndoDescription(), "Join Note");
}

// The argument of MoveSelectedNotes is a code for the direction. As the results show, 0 goes up a
// semitone (69 to 70), 3 goes later in time and 5 goes down an octave (70 to 58).
TEST(NoteAreaGestures, KeyboardMovesStepTheSelectionAndRefuseCollisions) {
    NoteAreaWindow window;
    window.Click(window.NoteCentre(3));
    window.area->MoveSelectedNotes(0);
    window.Settle();
    EXPECT_EQ(NumberOf(window.Notes().GetEvent(3)), 70);
    EXPECT_EQ(window.Undo().getUndoDescription(), "Change Note");
    // Taken after the first move, so the refused one is compared with the note at 70 and not with
    // the untouched song.
    const juce::String before = window.Spans();
    window.area->MoveSelectedNotes(3);  // into note 4: refused
    window.Settle();
    EXPECT_EQ(window.Spans(), before);
    window.area->MoveSelectedNotes(5);
    window.Settle();
    EXPECT_EQ(NumberOf(window.Notes().GetEvent(3)), 58);
}

TEST(NoteAreaGestures, SteppingSelectsTheAdjacentNoteAndScrollsItIntoView) {
    NoteAreaWindow window;
    std::vector<juce::Point<double>> scrolls;
    window.area->onScrollRequest = [&](double ticks, double vertical) { scrolls.push_back({ticks, vertical}); };
    // With nothing selected, stepping backwards starts from the end of the song and picks note 31.
    window.area->SelectAdjacentNote(false);
    EXPECT_EQ(Selected(window), std::vector<int>({31}));
    EXPECT_TRUE(scrolls.empty());  // already in view
    // Stepping forwards from the last note wraps round to the first.
    window.area->SelectAdjacentNote(true);
    EXPECT_EQ(Selected(window), std::vector<int>({0}));

    // Zoomed in on the first bar: the fourth note lies right of the view.
    window.main.visibleEndClock = 1200;
    // The entries have to be laid out again for the new visible range before the next step decides
    // whether note 3 is in view.
    window.area->UpdateLayout();
    window.area->DeselectAll();
    window.area->SetNoteSelected(2, true);
    window.area->SelectAdjacentNote(true);
    EXPECT_EQ(Selected(window), std::vector<int>({3}));
    // Guards the access to the first element, and shows that neither of the earlier steps asked
    // for a scroll.
    ASSERT_EQ(scrolls.size(), 1u);
    // Note 3 ends at 1920 and the view at 1200, so a scroll of 720 ticks brings the end of the
    // note to the right edge.
    EXPECT_NEAR(scrolls[0].x, 1920.0 - 1200.0, 1e-6);
}

TEST(NoteAreaGestures, AScoreChangeThatRemovesTheEditedNoteClosesTheLyricEditor) {
    NoteAreaWindow window;
    window.area->StartLyricEdit(31);
    window.area->GetLyricEditor().setText("x", false);
    window.area->SetNoteSelected(31, true);
    // The deletion happens while the editor is still open on the same note with text that has not
    // been entered, so the editor would otherwise point at an index that no longer exists.
    window.area->Delete();
    window.Settle();
    EXPECT_EQ(window.area->GetLyricEditIndex(), -1);
    EXPECT_EQ(window.Notes().GetNumEvents(), 31);
    // The deletion is the latest step, so closing the editor has not recorded the typed text as a
    // lyric change on top of it.
    EXPECT_EQ(window.Undo().getUndoDescription(), "Delete Note");
}

}  // namespace cantelo
