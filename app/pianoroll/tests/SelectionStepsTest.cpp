/*
 * Checks the rules for moving a selection, stepping to an adjacent note and scrolling a note into
 * view. Each test runs a table of cases through one function and prints the case's description on
 * a mismatch. The expectations don't stop the loop, so one run reports every failing row.
 */
#include <gtest/gtest.h>

#include "app/document/NoteTrack.h"
#include "app/pianoroll/SelectionSteps.h"

namespace cantelo {

namespace {

// Notes at the given (clock, duration) spans.
std::vector<NoteEntry> Entries(const std::vector<std::pair<int, int>>& spans) {
    // Only clock and duration vary; the other note values are fixed fillers, and no other entry
    // field is set.
    std::vector<NoteEntry> entries;
    for (const auto& [clock, duration] : spans) {
        NoteEntry entry;
        entry.note = NoteTrack::MakeEvent(clock, duration, "a", 60, 0, 3, false, false, false, 1, false);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace

TEST(SelectionSteps, MovesAreRefusedWhereTheyWouldOverlapAnUnselectedNeighbour) {
    // 0-480, 480-960 (gap) 1200-1440, 1440-1920
    const auto entries = Entries({{0, 480}, {480, 480}, {1200, 240}, {1440, 480}});
    // Touching is allowed, overlapping is not: note 2 starts at 1200, so -240 puts it at 960,
    // exactly where note 1 ends, while -241 overlaps by one tick. Moving notes 1 and 2 by -480 is
    // refused because note 1 would land on the unselected note 0.
    struct Case {
        const char* what;
        std::vector<int> selected;
        int delta;
        bool allowed;
    } cases[] = {
        {"the first note before clock 0", {0}, -1, false},
        {"the first note by nothing", {0}, 0, true},
        {"a note onto its predecessor's end", {2}, -240, true},
        {"a note into its predecessor", {2}, -241, false},
        {"a note up to its successor's start", {1}, 240, true},
        {"a note into its successor", {1}, 241, false},
        {"two neighbours together into the gap", {0, 1}, 240, true},
        {"two neighbours together past the gap", {0, 1}, 241, false},
        {"the last note to the right, always", {3}, 100000, true},
        {"a selected predecessor moves along", {1, 2}, -480, false},
        {"the whole song to the right", {0, 1, 2, 3}, 5000, true},
        {"an index outside the notes is skipped", {9}, -100, true},
    };
    for (const auto& c : cases) EXPECT_EQ(CanMoveSelection(entries, c.selected, c.delta), c.allowed) << c.what;
}

// Steps start from the edge of the selection in the direction of travel, whatever order the
// indices come in: with {3, 1}, forward gives 4 and backward gives 0. With no notes the target is
// -1.
TEST(SelectionSteps, SteppingWrapsAroundAndStartsAtAnEnd) {
    struct Case {
        const char* what;
        int count;
        std::vector<int> selected;
        bool forward;
        int target;
    } cases[] = {
        {"no notes", 0, {}, true, -1},
        {"nothing selected, forward", 5, {}, true, 0},
        {"nothing selected, backward", 5, {}, false, 4},
        {"forward from the highest", 5, {3, 1}, true, 4},
        {"backward from the lowest", 5, {3, 1}, false, 0},
        {"forward from the last wraps", 5, {4}, true, 0},
        {"backward from the first wraps", 5, {0}, false, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(AdjacentNoteTarget(c.count, c.selected, c.forward), c.target) << c.what;
}

TEST(SelectionSteps, RevealScrollsByTheOverhangWithARowOfMargin) {
    NoteAreaView view;
    view.width = 1000;
    view.height = 600;
    view.startClock = 1000;
    view.endClock = 5000;  // 0.25 px per tick
    view.top = -0.3;
    view.bottom = 0.3;  // 0.001 view units per pixel
    // A pixel is worth 4000 / 1000 = 4 ticks across and 0.6 / 600 = 0.001 units down. A right edge
    // at 980 + 50 = 1030 is 30 pixels over, hence 120 ticks. Vertically, 5 - 10 = -5 gives -0.005
    // and 595 + 10 = 605 gives 0.005.
    struct Case {
        const char* what;
        juce::Rectangle<double> note;
        // Negative values scroll to earlier clocks or towards the top; zero means that axis stays
        // put.
        double ticks, vertical;
    } cases[] = {
        {"inside", {100, 100, 50, 10}, 0, 0},
        {"past the right edge", {980, 100, 50, 10}, 120, 0},
        {"left of the left edge", {-25, 100, 50, 10}, -100, 0},
        {"its phoneme row above the top", {100, 5, 50, 10}, 0, -0.005},
        {"a row below it past the bottom", {100, 595, 50, 10}, 0, 0.005},
    };
    for (const auto& c : cases) {
        const auto offsets = RevealOffsets(c.note, view);
        // Compared with a tolerance because bounds such as 0.3 have no exact binary form.
        EXPECT_NEAR(offsets.x, c.ticks, 1e-9) << c.what;
        EXPECT_NEAR(offsets.y, c.vertical, 1e-12) << c.what;
    }
}

}  // namespace cantelo
