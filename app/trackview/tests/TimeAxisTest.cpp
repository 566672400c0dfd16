// The ruler driven by the mouse: play position, loop drawn in the top strip, markers
// dragged and the grid switched from its menu.
#include "app/trackview/tests/TrackViewFixture.h"

namespace cantelo {

namespace {

// The play head keeps the loop in samples.
constexpr double kSample = 1.0 / 44100.0;

// The tests tell the two zones of the ruler apart by y: 2 or 3 is in the top strip, 20 and 22 are
// below it.
class Ruler : public TrackViewFixture {
protected:
    // Loop and position start at zero, so a test that expects no change compares with a known
    // value.
    void SetUp() override {
        TrackViewFixture::SetUp();
        area->SetGridMode(GridMode::Seconds);
        engine.controller.SetLoopRange({0.0, 0.0});
        engine.controller.SetPlayPosition(0.0);
    }
    TimeAxisComponent& Axis() { return area->GetTimeAxis(); }
    // Reads the stored loop and not the markers, which may show a different range during a drag.
    juce::Range<double> Loop() { return engine.controller.GetLoopRange(); }
};

// One click uses two rules: x 153 is 1.53 s, which snaps to 1.5 s for both ends of the loop but is
// kept as it is for the position.
TEST_F(Ruler, AClickInTheTopStripLeavesAnEmptyLoopAtTheSnappedTimeAndThePositionUnsnapped) {
    // 100 pixels per second in seconds mode: the grid is a tenth of a second.
    LeftClick(Axis(), {153, 2});
    EXPECT_NEAR(Loop().getStart(), 1.5, kSample);
    EXPECT_NEAR(Loop().getEnd(), 1.5, kSample);
    EXPECT_NEAR(engine.controller.GetPlayPosition(), 1.53, kSample);
}

TEST_F(Ruler, AClickBelowTheStripMovesOnlyThePositionAndADragScrubs) {
    engine.controller.SetLoopRange({2.0, 4.0});
    LeftClick(Axis(), {247, 20});
    EXPECT_NEAR(engine.controller.GetPlayPosition(), 2.47, kSample);
    EXPECT_EQ(Loop(), juce::Range<double>(2.0, 4.0));
    Press(Axis(), {100, 20});
    // The position follows each move while the button is still down, and it is not snapped: x 161
    // gives 1.61 s. The loop is the same after the release.
    DragTo(Axis(), {161, 22});
    EXPECT_NEAR(engine.controller.GetPlayPosition(), 1.61, kSample);
    DragTo(Axis(), {333, 22});
    EXPECT_NEAR(engine.controller.GetPlayPosition(), 3.33, kSample);
    Release(Axis(), {333, 22});
    EXPECT_EQ(Loop(), juce::Range<double>(2.0, 4.0));
}

TEST_F(Ruler, ADragFromRightToLeftInTheStripSetsALoopFromTheSnappedEndToThePressPoint) {
    Press(Axis(), {347, 3});
    DragTo(Axis(), {250, 3});
    DragTo(Axis(), {153, 3});
    // While the button is held the markers show the range still to come.
    EXPECT_EQ(Axis().GetStartMarker().getX(), 150);
    // The end marker points with its right edge and the start marker with its left.
    EXPECT_EQ(Axis().GetEndMarker().getRight(), 347);
    Release(Axis(), {153, 3});
    EXPECT_NEAR(Loop().getStart(), 1.5, kSample);
    EXPECT_NEAR(Loop().getEnd(), 3.47, kSample);
}

TEST_F(Ruler, MarkersDragTheLoopBoundariesOntoTheGrid) {
    engine.controller.SetLoopRange({1.0, 3.0});
    // The range was set behind the ruler's back, so the markers are brought up to date before they
    // are measured and pressed.
    Axis().UpdateLoopMarkers();
    EXPECT_EQ(Axis().GetStartMarker().getBounds(), juce::Rectangle<int>(100, 0, 10, 15));
    // Ten pixels wide with its right edge at 3 s: 300 - 10 = 290.
    EXPECT_EQ(Axis().GetEndMarker().getBounds(), juce::Rectangle<int>(290, 0, 10, 15));
    Press(Axis().GetStartMarker(), {2, 2});
    // The press is given in the marker's coordinates but the moves in the ruler's, so x 57 means
    // 0.57 s, which snaps to 0.6 s.
    DragTo(Axis(), {80, 2});
    DragTo(Axis(), {57, 2});
    Release(Axis(), {57, 2});
    EXPECT_NEAR(Loop().getStart(), 0.6, kSample);
    EXPECT_NEAR(Loop().getEnd(), 3.0, kSample);
    Press(Axis().GetEndMarker(), {8, 2});
    DragTo(Axis(), {350, 2});
    // x 412 is 4.12 s and snaps to 4.1 s; the marker then ends within a pixel of x 410.
    DragTo(Axis(), {412, 2});
    Release(Axis(), {412, 2});
    EXPECT_NEAR(Loop().getStart(), 0.6, kSample);
    EXPECT_NEAR(Loop().getEnd(), 4.1, kSample);
    EXPECT_NEAR(Axis().GetEndMarker().getRight(), 410, 1);
    // A start marker dragged past the end swaps the two.
    Press(Axis().GetStartMarker(), {2, 2});
    DragTo(Axis(), {300, 2});
    DragTo(Axis(), {500, 2});
    Release(Axis(), {500, 2});
    // The old end at 4.1 s becomes the start and the dragged marker, now at 5 s, the end, so the
    // range never runs backwards.
    EXPECT_NEAR(Loop().getStart(), 4.1, kSample);
    EXPECT_NEAR(Loop().getEnd(), 5.0, kSample);
}

TEST_F(Ruler, TheContextMenuSwitchesBetweenSecondsAndBars) {
    RightClick(Axis(), {400, 20});
    juce::Component* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(MenuTexts(*menu).joinIntoString("|"), "Seconds|Bars");
    ASSERT_TRUE(ChooseMenuItem("Bars"));
    EXPECT_EQ(area->GetGridMode(), GridMode::Bars);
    engine.controller.SetLoopRange({1.0, 3.0});
    Axis().UpdateLoopMarkers();
    // The markers cover part of the ruler, so a right click on one has to bring up the same menu.
    RightClick(Axis().GetEndMarker(), {5, 5});
    ASSERT_TRUE(ChooseMenuItem("Seconds"));
    EXPECT_EQ(area->GetGridMode(), GridMode::Seconds);
    // A right click sets neither the loop nor the position.
    EXPECT_EQ(Loop(), juce::Range<double>(1.0, 3.0));
    // The first right click was at x 400, which a left click would have turned into 4 s.
    EXPECT_EQ(engine.controller.GetPlayPosition(), 0.0);
}

// The menu outlives the ruler it belongs to. The mode variable is the test's own and is still
// there afterwards, so a late write through the ruler's pointer would show as a changed value.
TEST_F(Ruler, AGridMenuLeftOpenWhenItsRulerGoesChangesNothing) {
    int gridMode = GridMode::Seconds;
    auto ruler = std::make_unique<TimeAxisComponent>(engine.controller, engine.controller, &gridMode);
    window->addAndMakeVisible(*ruler);
    ruler->setBounds(0, 0, 600, 30);
    // The fixture's own ruler is in the same window; the new one must be in front to get the
    // click.
    ruler->toFront(false);
    RightClick(*ruler, {400, 20});
    ASSERT_NE(OpenMenu(), nullptr);
    ruler.reset();
    ASSERT_TRUE(ChooseMenuItem("Bars"));
    EXPECT_EQ(gridMode, GridMode::Seconds);
}

// x 160 is 1.6 s, or 12.8 sixteenths, which rounds to 13 and gives 1.625 s. The position again
// stays where the click was.
TEST_F(Ruler, BarsModeSnapsTheLoopToSixteenths) {
    area->SetGridMode(GridMode::Bars);
    // 100 pixels per second at 120 beats per minute: sixteenths 0.125 s apart.
    LeftClick(Axis(), {160, 2});
    EXPECT_NEAR(Loop().getStart(), 1.625, kSample);
    EXPECT_NEAR(engine.controller.GetPlayPosition(), 1.6, kSample);
}

TEST_F(Ruler, SecondsLabelsFollowTheScale) {
    struct Case {
        double scale;
        const char* first;
        const char* second;
        int secondX;
    };
    for (const Case c : {Case{100, "0:00", "0:01", 100}, Case{250, "0:00.0", "0:00.5", 125}, Case{1, "0:00", "1:00", 60}}) {
        area->SetPixelsPerSecond(c.scale);
        // The ruler takes over a new scale only after the message loop has run, so the test waits
        // for it.
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return Axis().GetPixelsPerSecond() == c.scale; }));
        area->GetScrollBar().setCurrentRangeStart(0.0, juce::sendNotificationSync);
        EXPECT_EQ(GetSecondsTickInterval(c.scale) * c.scale, static_cast<double>(c.secondX));
        // The formatted text has tenths at any scale. Below 200 pixels per second they are cut off
        // before comparing: 60 pixels at scale 1 is 60 s, "1:00.0", compared as "1:00". At 250
        // they stay: 125 pixels is "0:00.5".
        EXPECT_EQ(TimeAxisComponent::FormatTimeText(c.secondX / c.scale).upToLastOccurrenceOf(
                      c.scale >= 200 ? "" : ".", false, false),
                  juce::String(c.second).upToLastOccurrenceOf(c.scale >= 200 ? "" : ".", false, false));
    }
}

}  // namespace

namespace {

TEST_F(Ruler, AccessibleValuesReadAndSetThePositionAndTheLoop) {
    // JUCE gives a handler only to a component that is in a window, hence the check before it is
    // used.
    auto* axis = Axis().getAccessibilityHandler();
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->getTitle(), "Timeline");
    EXPECT_EQ(axis->getRole(), juce::AccessibilityRole::slider);
    auto* position = axis->getValueInterface();
    ASSERT_NE(position, nullptr);
    // One minute and 5.5 seconds, 65.5 in all. Reading it back gives the same text.
    position->setValueAsString("1:05.5");
    EXPECT_NEAR(engine.controller.GetPlayPosition(), 65.5, kSample);
    EXPECT_EQ(position->getCurrentValueAsString(), "1:05.5");
    position->setValue(-4.0);
    // A negative time is set to the start of the song.
    EXPECT_EQ(engine.controller.GetPlayPosition(), 0.0);
    EXPECT_EQ(position->getRange().getMaximumValue(), 60.0);
    EXPECT_EQ(position->getRange().getInterval(), 1.0);

    engine.controller.SetLoopRange({5.0, 8.0});
    auto* start = Axis().GetStartMarker().getAccessibilityHandler();
    auto* end = Axis().GetEndMarker().getAccessibilityHandler();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(start->getTitle(), "Loop Start");
    EXPECT_EQ(end->getTitle(), "Loop End");
    EXPECT_TRUE(start->getCurrentState().isAccessibleOffscreen());
    // Ten seconds is past the end at 8 s. Here the end is pushed to one second after the new
    // start, whereas dragging the marker past the end swaps the two.
    start->getValueInterface()->setValueAsString("10");
    EXPECT_NEAR(engine.controller.GetLoopRange().getStart(), 10.0, kSample);
    EXPECT_NEAR(engine.controller.GetLoopRange().getEnd(), 11.0, kSample);
    EXPECT_EQ(end->getValueInterface()->getCurrentValueAsString(), "0:11.0");
    EXPECT_EQ(start->getValueInterface()->getRange().getMaximumValue(), 60.0);
}

}  // namespace

}  // namespace cantelo
