// The horizontal view of the event display: its scroll range, zoom and the scrolling
// that follows the play position.
#include "app/common/Config.h"
#include "app/trackview/tests/TrackViewFixture.h"

namespace cantelo {

namespace {

using EventDisplayView = TrackViewFixture;

// With no tracks the range falls back to 180 s. Once a song is longer, the range is exactly the
// length the controller reports, which may run slightly past the last note, hence the 200 to 201 s
// window.
TEST_F(EventDisplayView, ScrollRangeIsThreeMinutesWithoutTracksAndGrowsWithASong) {
    EXPECT_EQ(area->GetScrollRange(), juce::Range<double>(0.0, 180.0));
    EXPECT_EQ(area->GetVisibleRange().getStart(), 0.0);
    EXPECT_NEAR(area->GetVisibleRange().getLength(), kAreaWidth / 100.0, 1e-9);
    // 400 quarter notes at 120 beats per minute: a song of 200 s.
    engine.AddStandInSongTrack({SongTrackTesting::JapaneseNote(0, 960 * 400, SongTrackTesting::kSa)});
    const double song = engine.controller.GetTrackLength(0);
    ASSERT_GE(song, 200.0);
    ASSERT_LT(song, 201.0);
    Refresh();
    EXPECT_EQ(area->GetScrollRange(), juce::Range<double>(0.0, song));
}

TEST_F(EventDisplayView, ScrollingToTheEndGrowsTheRangeByAScreen) {
    juce::ScrollBar& bar = area->GetScrollBar();
    const double screen = area->GetVisibleRange().getLength();
    // A screen is 10 s, so this start of 170 puts the view's end right on the range's end and the
    // range grows to 190.
    bar.setCurrentRangeStart(180.0 - screen, juce::sendNotificationSync);
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 180.0 + screen, 1e-9);
    EXPECT_NEAR(Content().GetViewStart(), 180.0 - screen, 1e-9);
    // The bar limits 1000 to the last possible start, 190 - 10 = 180. That touches the end again,
    // so the range grows once more, to 200 and not to 1010.
    bar.setCurrentRangeStart(1000.0, juce::sendNotificationSync);
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 180.0 + 2 * screen, 1e-9);
    // The range never shrinks back.
    area->UpdateHorizontalScrollBar();
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 180.0 + 2 * screen, 1e-9);
}

TEST_F(EventDisplayView, ZoomKeepsAVisibleCursorInPlaceAndOtherwiseTheCentre) {
    // With the view starting at 2 s and 100 pixels per second, a cursor at 5 s sits at x = 300. To
    // keep it there at 120 pixels per second the start has to move to 2.5 s.
    area->GetScrollBar().setCurrentRangeStart(2.0, juce::sendNotificationSync);
    area->SetPlayPosition(5.0);
    TestWindow::Pump();
    const double before = CursorX();
    ASSERT_NEAR(before, 300.0, 1e-6);
    area->ZoomHorizontal(true);
    // The content reaches the new scale only after messages have run, so the test waits for it
    // before reading the cursor.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return std::abs(Content().GetPixelsPerSecond() - 120.0) < 1e-9; }));
    TestWindow::Pump();
    EXPECT_NEAR(CursorX(), before, 1.0);
    EXPECT_NEAR(area->GetPixelsPerSecond(), 120.0, 1e-9);

    // A cursor left of the view: the centre stays where it was.
    area->SetPlayPosition(0.5);
    // The scroll comes after the position, because a jump while stopped moves the view itself. At
    // 120 pixels per second the view is 8.33 s long with its centre at 24.17 s; at 144 it is 6.94
    // s long, so the start moves to about 20.69 s.
    area->GetScrollBar().setCurrentRangeStart(20.0, juce::sendNotificationSync);
    const double centre = area->GetVisibleRange().getStart() + area->GetVisibleRange().getLength() / 2;
    area->ZoomBy(1.2);
    TestWindow::Pump();
    EXPECT_NEAR(area->GetVisibleRange().getStart() + area->GetVisibleRange().getLength() / 2, centre, 1e-6);
    EXPECT_NEAR(area->GetPixelsPerSecond(), 144.0, 1e-9);
}

TEST_F(EventDisplayView, ZoomButtonsHideInANarrowArea) {
    struct Case {
        int width;
        bool shown;
    };
    // 185 and 186 are the two sides of the limit. Going from narrow to wide also checks that
    // hidden buttons come back, while the slider stays at every width.
    for (const Case c : {Case{180, false}, Case{185, false}, Case{186, true}, Case{600, true}}) {
        area->setSize(c.width, kAreaHeight);
        EXPECT_EQ(area->GetZoomInButton().isVisible(), c.shown) << c.width;
        EXPECT_EQ(area->GetZoomOutButton().isVisible(), c.shown) << c.width;
        EXPECT_TRUE(area->GetZoomSlider().isVisible());
    }
}

// The target lies outside the first 10 s, and the view starts exactly at it instead of centring
// it.
TEST_F(EventDisplayView, APositionJumpWhileStoppedBringsTheCursorToTheLeftEdge) {
    area->SetPlayPosition(50.0);
    TestWindow::Pump();
    EXPECT_NEAR(area->GetVisibleRange().getStart(), 50.0, 1e-9);
    EXPECT_NEAR(CursorX(), 0.0, 1e-6);
}

// Playback with the settings as the preference page stores them; the look-and-feel
// change is how the page tells the windows.
class FollowingPlayback : public TrackViewFixture {
protected:
    // The settings must be stored before the look-and-feel change that makes the area read them,
    // and playback starts last so that it runs under the new rules.
    void Follow(bool autoScroll, int mode) {
        Config::GetInstance().SetNeedAutoScroll(autoScroll);
        Config::GetInstance().SetAutoScrollMode(mode);
        area->sendLookAndFeelChange();
        engine.controller.TransportPlay(true, false);
    }
    // The configuration is one object shared by the whole process, so the settings are put back
    // for later tests. The fixture's own teardown comes last because the controller is still
    // needed to stop playback.
    void TearDown() override {
        engine.controller.TransportPlay(false, false);
        Config::GetInstance().SetNeedAutoScroll(true);
        Config::GetInstance().SetAutoScrollMode(0);
        TrackViewFixture::TearDown();
    }
    // The view keeps its place between calls, so the results within a test depend on the order of
    // the positions.
    double ViewStartAfter(double position) {
        area->SetPlayPosition(position);
        TestWindow::Pump();
        return area->GetVisibleRange().getStart();
    }
};

// The first page covers 0 to 10 s and its end no longer belongs to it, so 10.0 turns the page
// while 9.9 does not. A new page starts at the cursor itself: 20.5 gives 20.5, not 20.
TEST_F(FollowingPlayback, PageScrollTurnsThePageWhenTheCursorLeavesIt) {
    Follow(true, 0);
    EXPECT_EQ(ViewStartAfter(9.9), 0.0);
    EXPECT_EQ(ViewStartAfter(10.0), 10.0);
    EXPECT_EQ(ViewStartAfter(15.0), 10.0);
    EXPECT_EQ(ViewStartAfter(20.5), 20.5);
}

// Half a screen is 5 s, so the start is the position less 5 but not below 0: 3 gives 0, 8 gives 3
// and 12.25 gives 7.25.
TEST_F(FollowingPlayback, StationaryCursorFollowsOnceHalfAScreenFromTheStart) {
    Follow(true, 1);
    EXPECT_EQ(ViewStartAfter(3.0), 0.0);
    EXPECT_EQ(ViewStartAfter(8.0), 3.0);
    EXPECT_NEAR(CursorX(), kAreaWidth / 2.0, 1e-6);
    EXPECT_EQ(ViewStartAfter(12.25), 7.25);
}

// Mode 1 is stored but has no effect while auto scroll is off: at 8.0 it would have moved the
// start to 3.
TEST_F(FollowingPlayback, WithoutAutoScrollPlaybackStillTurnsThePage) {
    Follow(false, 1);
    EXPECT_EQ(ViewStartAfter(8.0), 0.0);
    EXPECT_EQ(ViewStartAfter(10.5), 10.5);
}

// A page from 175 would end at 185, past the range of 180, and the last start that fits is 170.
// The range has to grow to 190 for the view to get there.
TEST_F(FollowingPlayback, AtTheEndOfTheRangeThePositionGrowsItByAScreen) {
    Follow(true, 0);
    EXPECT_EQ(ViewStartAfter(175.0), 175.0);
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 190.0, 1e-9);
}

// The wheel as the track panel hands it on: the deltas are seconds here.
TEST_F(EventDisplayView, WheelScrollsOverTheRulerAndStripOrWithShiftAndZoomsWithCtrl) {
    // Sends one wheel event at a point in the area's own coordinates, then runs the message loop
    // so that its effect can be read.
    const auto wheel = [&](juce::Point<int> at, float dx, float dy, int mods) {
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                 juce::ModifierKeys(mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, area.get(), area.get(),
                                 juce::Time::getCurrentTime(), at.toFloat(), juce::Time::getCurrentTime(), 0, false);
        juce::MouseWheelDetails details{dx, dy, false, false, false};
        area->HandleMouseWheel(e, details);
        TestWindow::Pump();
    };
    area->GetScrollBar().setCurrentRangeStart(20.0, juce::sendNotificationSync);
    const juce::Point<int> lanes{500, 200}, ruler{500, 10}, strip{100, kAreaHeight - 5};
    struct Case {
        juce::Point<int> at;
        float dx, dy;
        int mods;
        double start;
    };
    // The deltas are subtracted from the start and the results add up: 20, 19, 21, 20.5, 22. In
    // the last case -1.5 moves the view forward by 1.5 and the vertical 3 is ignored.
    const Case scrolls[] = {
        {lanes, 0.0f, 1.0f, juce::ModifierKeys::noModifiers, 20.0},    // plain wheel over lanes: not here
        {lanes, 0.0f, 1.0f, juce::ModifierKeys::shiftModifier, 19.0},  // Shift: back by delta y
        {ruler, 0.0f, -2.0f, juce::ModifierKeys::noModifiers, 21.0},   // over the ruler
        {strip, 0.0f, 0.5f, juce::ModifierKeys::noModifiers, 20.5},    // over the scroll bar
        {lanes, -1.5f, 3.0f, juce::ModifierKeys::noModifiers, 22.0},   // a horizontal wheel wins
    };
    // Each case starts where the one before it stopped, so a case cannot be moved or removed
    // without changing the starts after it.
    for (const Case& c : scrolls) {
        wheel(c.at, c.dx, c.dy, c.mods);
        EXPECT_NEAR(area->GetVisibleRange().getStart(), c.start, 1e-9) << c.at.toString() << " " << c.dy;
    }
    // Ctrl zooms over the ruler, the strip, with Shift or a horizontal wheel; not over the lanes.
    wheel(lanes, 0.0f, 0.5f, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(area->GetPixelsPerSecond(), 100.0);
    wheel(ruler, 0.0f, 0.5f, juce::ModifierKeys::ctrlModifier);
    const double zoomed = area->GetPixelsPerSecond();
    EXPECT_GT(zoomed, 100.0);
    // Shift makes the wheel count over the lanes too, so here Ctrl zooms where it had no effect
    // without Shift.
    wheel(lanes, 0.0f, -0.5f, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    EXPECT_LT(area->GetPixelsPerSecond(), zoomed);
    // Zooming shifts the start to hold the centre, so the check is loose: any start from 0 to 40 s
    // passes.
    EXPECT_NEAR(area->GetVisibleRange().getStart() - 20.0, 0.0, 20.0);
}

}  // namespace

}  // namespace cantelo
