/*
 * Checks the arithmetic that turns pixels into ticks and key values and back, and the function
 * that tells which part of a note bar the pointer is on. The view tests share one fixed view in
 * which a pixel is 3.84 ticks wide, so expected numbers can be worked out by hand. The edge test
 * passes its own rectangles instead.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/pianoroll/NoteAreaView.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

namespace {

// 1000 x 600 pixels over ticks 0-3840 and key values 40-100 (t from 0.26 to -0.34,
// ten pixels a row): key value 16 + (0.5 - t) * 100.
NoteAreaView TestView() {
    NoteAreaView view;
    view.width = 1000;
    view.height = 600;
    view.startClock = 0;
    view.endClock = 3840;
    view.top = -0.34;
    view.bottom = 0.26;
    view.quantize = 240;
    return view;
}

}  // namespace

TEST(NoteAreaView, RowsAndValuesFollowThePitchView) {
    const NoteAreaView view = TestView();
    EXPECT_DOUBLE_EQ(view.RowHeight(), 10.0);
    EXPECT_NEAR(view.BottomValue(), 40.0, 1e-9);
    EXPECT_NEAR(view.ValueToY(40.0), 600.0, 1e-9);
    EXPECT_NEAR(view.ValueToY(100.0), 0.0, 1e-9);
    // Values count upward from the bottom edge: 70.5 is 30.5 rows above 40, so y is 600 - 305 =
    // 295.
    EXPECT_NEAR(view.ValueToY(70.5), 295.0, 1e-9);
}

// Positions outside the area are clamped on both axes, not rejected. Half a grid step is 120
// ticks: 31 * 3.84 = 119.04 goes to 0, and 32 * 3.84 = 122.88 goes to 240.
TEST(NoteAreaView, PositionsConvertToTickAndValueClampedIntoTheArea) {
    const NoteAreaView view = TestView();
    struct Case {
        const char* what;
        float x, y;
        bool snap;
        double tick, value;
    } cases[] = {
        {"middle without snap keeps the fraction", 500.3f, 300.0f, false, 500.3 * 3.84, 70.0},
        {"snap rounds to the grid", 500.3f, 300.0f, true, 1920.0, 70.0},
        {"snap rounds down below half a step", 31.0f, 0.0f, true, 0.0, 100.0},
        {"and up from half a step", 32.0f, 0.0f, true, 240.0, 100.0},
        {"above the top edge is the top value", 10.0f, -50.0f, false, 38.4, 100.0},
        {"right of the component is the end tick", 1400.0f, 600.0f, false, 3840.0, 40.0},
        {"left of it is the start tick", -5.0f, 700.0f, true, 0.0, 40.0},
    };
    for (const auto& c : cases) {
        const auto point = view.PositionToClockPitch(c.x, c.y, c.snap);
        // The tick tolerance is the wider one because x is a float: 500.3f is slightly off 500.3,
        // and the scale multiplies that error.
        EXPECT_NEAR(point.x, c.tick, 1e-3) << c.what;
        EXPECT_NEAR(point.y, c.value, 1e-6) << c.what;
    }
}

// A quantize of zero means a grid of single ticks: 100.2 * 3.84 = 384.768 rounds to 385.
TEST(NoteAreaView, SnapWithoutAGridUsesWholeTicks) {
    NoteAreaView view = TestView();
    view.quantize = 0;
    EXPECT_DOUBLE_EQ(view.PositionToClockPitch(100.2f, 0.0f, true).x, 385.0);
}

// The row is the note's pitch plus 12, capped at 127: pitch 60 sits on row 72, 115 reaches 127
// exactly, and 116 stays there. The key value marks the bar's bottom edge.
TEST(NoteAreaView, NoteBarsSitInTheirKeyRowAndHighNotesInTheTopRow) {
    const NoteAreaView view = TestView();
    const auto bar = view.NoteBounds(NoteTrack::MakeEvent(960, 480, "a", 60, 0, 3, false, false, false, 1, false));
    EXPECT_NEAR(bar.getX(), 250.0, 1e-9);
    EXPECT_NEAR(bar.getWidth(), 125.0, 1e-9);
    EXPECT_NEAR(bar.getBottom(), view.ValueToY(72), 1e-9);
    EXPECT_NEAR(bar.getHeight(), 10.0, 1e-9);
    const auto high = view.NoteBounds(NoteTrack::MakeEvent(0, 480, "a", 120, 0, 3, false, false, false, 1, false));
    EXPECT_NEAR(high.getBottom(), view.ValueToY(127), 1e-9);
    EXPECT_EQ(NoteAreaView::KeyOfNote(NoteTrack::MakeEvent(0, 1, "a", 115, 0, 3, false, false, false, 1, false)), 127);
    EXPECT_EQ(NoteAreaView::KeyOfNote(NoteTrack::MakeEvent(0, 1, "a", 116, 0, 3, false, false, false, 1, false)), 127);
}

// The zone is the smaller of 15 pixels and a third of the width: 15 for the 60-pixel bar, 10 for
// the 30-pixel one. The result is 0 for the body, 1 for the start and 2 for the end.
TEST(NoteAreaView, EdgeZonesAreAThirdOfTheNoteAtMostFifteenPixels) {
    using Tool = ControlPanelStatus::EditTool;
    const juce::Rectangle<double> wide{100, 0, 60, 10};
    const juce::Rectangle<double> narrow{100, 0, 30, 10};
    struct Case {
        const char* what;
        juce::Rectangle<double> note;
        float x;
        int tool;
        bool ctrl;
        int edge;
    } cases[] = {
        {"10 px into a 60 px note is its start edge", wide, 110, Tool::Selection, false, 1},
        {"20 px in is the body", wide, 120, Tool::Selection, false, 0},
        {"within 15 px of the end is the end edge", wide, 146, Tool::Selection, false, 2},
        {"exactly 15 px from the end is still the body", wide, 145, Tool::Selection, false, 0},
        {"narrow notes have three equal zones: start", narrow, 109, Tool::Selection, false, 1},
        {"narrow: middle", narrow, 115, Tool::Selection, false, 0},
        {"narrow: end", narrow, 121, Tool::Selection, false, 2},
        {"bulk selection without Ctrl grabs no edge", wide, 101, Tool::BulkSelection, false, 0},
        {"bulk selection with Ctrl does", wide, 101, Tool::BulkSelection, true, 1},
        {"the draw tool grabs edges", wide, 158, Tool::Draw, false, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(NoteEdgeAt(c.x, c.note, c.tool, c.ctrl), c.edge) << c.what;
}

}  // namespace cantelo
