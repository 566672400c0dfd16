/*
 * Runs a SelectedNoteInfo over three fixed notes and watches it from three sides: its getters and
 * public fields, the entries' selected flags, and a listener that records what it was told. The
 * fixture is built anew for each test, so the call count starts at zero. The tests go from
 * selecting and the anchor through the extent queries to keyboard moves and mouse drags, whose
 * expected deltas follow from the clocks of the three notes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/document/NoteTrack.h"
#include "app/editorstate/SelectedNoteInfo.h"

namespace cantelo {

namespace {

constexpr int kMostInt = std::numeric_limits<int>::max();
constexpr int kLeastInt = std::numeric_limits<int>::lowest();

NoteEntry Entry(int clock, int duration, int noteNumber) {
    NoteEntry entry;
    entry.note = NoteTrack::MakeEvent(clock, duration, "a", noteNumber, 0, 3, false, false, false, 0, false);
    return entry;
}

// Keeps the arguments of the last call only, while the count covers them all, so a test can tell a
// missing notification from one that repeats the same contents.
struct RecordingListener : SelectedNoteInfo::Listener {
    void SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) override {
        lastNotes = std::move(notes);
        lastIndices = std::move(indices);
        ++calls;
    }
    int calls = 0;
    std::vector<juce::ValueTree> lastNotes;
    std::vector<int> lastIndices;
};

class SelectedNoteInfoTest : public testing::Test {
protected:
    SelectedNoteInfoTest() { selection.addListener(&listener); }
    // The listener is declared last and therefore destroyed first, so it is taken out while both
    // objects still exist.
    ~SelectedNoteInfoTest() override { selection.removeListener(&listener); }

    std::vector<bool> SelectedFlags() const {
        std::vector<bool> flags;
        for (const auto& entry : entries) flags.push_back(entry.selected);
        return flags;
    }

    // Notes at clocks 480, 960 and 1920 (480 ticks each) with note numbers 48 (C4), 60 and 116.
    std::vector<NoteEntry> entries{Entry(480, 480, 48), Entry(960, 480, 60), Entry(1920, 480, 116)};
    // Holds a pointer to the entries, so it is declared after them: built later and destroyed
    // earlier.
    SelectedNoteInfo selection{&entries};
    RecordingListener listener;
};

}  // namespace

TEST_F(SelectedNoteInfoTest, StartsEmptyWithAMoveOfNothing) {
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(selection.dragKind, SelectedNoteInfo::DragKind::Move);
    EXPECT_EQ(selection.dragDelta, juce::Point<int>());
    EXPECT_EQ(selection.anchorIndex, -1);
    EXPECT_EQ(selection.GetStartClock(), kMostInt);
    EXPECT_EQ(selection.GetLowerPitchLimit(), kMostInt);
    EXPECT_EQ(selection.GetEndClock(), kLeastInt);
    EXPECT_EQ(selection.GetUpperPitchLimit(), kLeastInt);
}

TEST_F(SelectedNoteInfoTest, SelectingKeepsOrderFlagsAndNotifiesOncePerNote) {
    // Selected against index order, so that a list sorted by index would not pass as the selection
    // order {2, 0}.
    selection.SelectNotes(2, false);
    selection.SelectNotes(0, false);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(listener.lastIndices, (std::vector<int>{2, 0}));
    ASSERT_EQ(listener.lastNotes.size(), 2u);
    EXPECT_EQ(listener.lastNotes[0], entries[2].note);
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(selection.IsSelected(2));
    EXPECT_FALSE(selection.IsSelected(1));

    // One index that is already selected and the two just outside the entries: none may reach the
    // listener.
    for (const int ignored : {2, -1, 3}) selection.SelectNotes(ignored, true);
    EXPECT_EQ(listener.calls, 2);

    selection.DeselectNote(2, false);
    EXPECT_EQ(listener.calls, 3);
    EXPECT_EQ(listener.lastIndices, (std::vector<int>{0}));
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{true, false, false}));
    // Entry 1 is not selected, so there is nothing to remove and nobody to tell.
    selection.DeselectNote(1, true);
    EXPECT_EQ(listener.calls, 3);
}

TEST_F(SelectedNoteInfoTest, TheAnchorIsResetOnlyWhenAsked) {
    // Set by hand, as the selecting calls either keep the anchor or put it back to -1.
    selection.anchorIndex = 1;
    selection.SelectNotes(0, false);
    EXPECT_EQ(selection.anchorIndex, 1);
    selection.SelectNotes(2, true);
    EXPECT_EQ(selection.anchorIndex, -1);
    selection.anchorIndex = 2;
    selection.DeselectNote(0, false);
    EXPECT_EQ(selection.anchorIndex, 2);
    selection.DeselectNote(2, true);
    EXPECT_EQ(selection.anchorIndex, -1);
}

TEST_F(SelectedNoteInfoTest, ClearingResetsTheDragAndNotifiesOnlyWhenSomethingWasSelected) {
    selection.dragDelta = {5, 1};
    selection.anchorIndex = 1;
    // Nothing is selected, so the listener hears nothing, yet the drag and the anchor are still
    // reset.
    selection.ClearSelection();
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(selection.dragKind, SelectedNoteInfo::DragKind::NoDrag);
    EXPECT_EQ(selection.dragDelta, juce::Point<int>());
    EXPECT_EQ(selection.anchorIndex, -1);

    selection.SelectNotes(0, false);
    selection.SelectNotes(1, false);
    selection.ClearSelection();
    // Two selections and one clear; the clear notifies once and not once per note.
    EXPECT_EQ(listener.calls, 3);
    EXPECT_TRUE(listener.lastIndices.empty());
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_EQ(SelectedFlags(), (std::vector<bool>{false, false, false}));
}

TEST_F(SelectedNoteInfoTest, TheExtentCoversTheSelectedNotes) {
    // Note number 48 is reported as 48 + 12 = 60, both as upper and as lower limit while it is
    // alone.
    selection.SelectNotes(0, false);
    EXPECT_EQ(selection.GetUpperPitchLimit(), 60);  // C4
    EXPECT_EQ(selection.GetLowerPitchLimit(), 60);
    selection.SelectNotes(2, false);
    EXPECT_EQ(selection.GetStartClock(), 480);
    // The last note starts at 1920 and lasts 480 ticks.
    EXPECT_EQ(selection.GetEndClock(), 2400);
    EXPECT_EQ(selection.GetUpperPitchLimit(), 127);  // note number 116 and above
    EXPECT_EQ(selection.GetLowerPitchLimit(), 60);
}

TEST_F(SelectedNoteInfoTest, NotesWithoutATreeOrNoLongerFlaggedAreLeftOut) {
    selection.SelectNotes(0, false);
    selection.SelectNotes(1, false);
    // The two entries drop out in different ways. Entry 0 loses its tree, so the extent skips it
    // and starts at entry 1's 960. Entry 1 loses only its flag, so the notification leaves its
    // note out and passes just the invalid tree of entry 0, while the indices still name both.
    entries[0].note = juce::ValueTree();
    entries[1].selected = false;
    EXPECT_EQ(selection.GetStartClock(), 960);
    selection.NotifyListeners();
    EXPECT_TRUE(listener.lastNotes.size() == 1 && !listener.lastNotes[0].isValid());
    EXPECT_EQ(listener.lastIndices, (std::vector<int>{0, 1}));
}

TEST_F(SelectedNoteInfoTest, KeyboardMovesNeverTakeTheEarliestNoteBeforeZero) {
    selection.SelectNotes(0, false);
    selection.SelectNotes(1, false);
    // Moved away from Move to show that SetMoveDelta sets the kind itself.
    selection.dragKind = SelectedNoteInfo::DragKind::NoDrag;
    // Takes the earliest note from 480 to exactly 0, which is still allowed.
    selection.SetMoveDelta(-480, 12);
    EXPECT_EQ(selection.dragKind, SelectedNoteInfo::DragKind::Move);
    EXPECT_EQ(selection.dragDelta, juce::Point<int>(-480, 12));
    selection.dragKind = SelectedNoteInfo::DragKind::ResizeEnd;
    // 480 - 600 would be -120, so the earlier delta stays although the kind changes back to Move.
    selection.SetMoveDelta(-600, 1);
    EXPECT_EQ(selection.dragKind, SelectedNoteInfo::DragKind::Move);
    EXPECT_EQ(selection.dragDelta, juce::Point<int>(-480, 12));
}

TEST_F(SelectedNoteInfoTest, DragsLatchTheirKindAndKeepNotesInRange) {
    // Resizes are measured from the note's edge, so the start point has no part in their deltas.
    // Entry 1 runs from 960 to 1440: its start edge at 1000 gives 960 - 1000 = -40, while at 1440
    // nothing would be left of the note and the delta is 0.
    const struct {
        const char* what;
        std::vector<int> selected;
        int dragged;
        SelectedNoteInfo::DragKind kind;
        juce::Point<int> start;
        juce::Point<int> mouse;
        juce::Point<int> delta;
    } cases[] = {
        {"a move", {0, 1}, 1, SelectedNoteInfo::DragKind::Move, {1000, 60}, {1240, 62}, {240, 2}},
        {"a move stops the earliest note at clock 0",
         {0, 1},
         1,
         SelectedNoteInfo::DragKind::Move,
         {1000, 60},
         {400, 59},
         {-480, -1}},
        {"the start edge moved left lengthens",
         {1},
         1,
         SelectedNoteInfo::DragKind::ResizeStart,
         {960, 60},
         {900, 60},
         {60, 0}},
        {"the start edge stops where the earliest note reaches 0",
         {0, 1},
         1,
         SelectedNoteInfo::DragKind::ResizeStart,
         {960, 60},
         {50, 70},
         {480, 0}},
        {"the start edge cannot shrink the note to nothing",
         {1},
         1,
         SelectedNoteInfo::DragKind::ResizeStart,
         {960, 60},
         {1440, 60},
         {0, 0}},
        {"the start edge may shrink a note partly",
         {1},
         1,
         SelectedNoteInfo::DragKind::ResizeStart,
         {960, 60},
         {1000, 60},
         {-40, 0}},
        {"the end edge", {1}, 1, SelectedNoteInfo::DragKind::ResizeEnd, {1440, 60}, {1500, 61}, {60, 0}},
        {"the end edge cannot shrink the note to nothing",
         {1},
         1,
         SelectedNoteInfo::DragKind::ResizeEnd,
         {1440, 60},
         {900, 60},
         {0, 0}},
    };
    for (const auto& c : cases) {
        // Puts the kind back to NoDrag; without it each case would keep the kind latched by the
        // one before.
        selection.ClearSelection();
        for (const int index : c.selected) selection.SelectNotes(index, true);
        selection.UpdateDrag(c.dragged, c.mouse, c.start, c.kind);
        EXPECT_EQ(selection.dragKind, c.kind) << c.what;
        EXPECT_EQ(selection.dragDelta, c.delta) << c.what;
    }
}

TEST_F(SelectedNoteInfoTest, TheFirstDragKindHoldsUntilTheDragEnds) {
    selection.SelectNotes(1, false);
    // A new object starts with the kind Move, so a clear is needed to reach NoDrag, from which the
    // first update can take its kind.
    selection.ClearSelection();
    selection.SelectNotes(1, false);
    selection.UpdateDrag(1, {1500, 60}, {1440, 60}, SelectedNoteInfo::DragKind::ResizeEnd);
    // The kind passed here is ignored. The drag still resizes the end, so the delta is 1560 - 1440
    // = 120 and the pitch change from 60 to 65 is dropped.
    selection.UpdateDrag(1, {1560, 65}, {1440, 60}, SelectedNoteInfo::DragKind::Move);
    EXPECT_EQ(selection.dragKind, SelectedNoteInfo::DragKind::ResizeEnd);
    EXPECT_EQ(selection.dragDelta, juce::Point<int>(120, 0));
    selection.UpdateDrag(5, {0, 0}, {1440, 60}, SelectedNoteInfo::DragKind::Move);  // no such entry
    EXPECT_EQ(selection.dragDelta, juce::Point<int>(120, 0));
}

}  // namespace cantelo
