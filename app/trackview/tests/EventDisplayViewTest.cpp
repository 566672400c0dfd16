// The horizontal view of the event display: its scroll range, zoom and the scrolling
// that follows the play position.
#include "app/trackview/tests/TrackViewFixture.h"

namespace {

using EventDisplayView = TrackViewFixture;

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
    bar.setCurrentRangeStart(180.0 - screen, juce::sendNotificationSync);
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 180.0 + screen, 1e-9);
    EXPECT_NEAR(Content().GetViewStart(), 180.0 - screen, 1e-9);
    bar.setCurrentRangeStart(1000.0, juce::sendNotificationSync);
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 180.0 + 2 * screen, 1e-9);
    // The range never shrinks back.
    area->UpdateHorizontalScrollBar();
    EXPECT_NEAR(area->GetScrollRange().getEnd(), 180.0 + 2 * screen, 1e-9);
}

TEST_F(EventDisplayView, ZoomKeepsAVisibleCursorInPlaceAndOtherwiseTheCentre) {
    area->GetScrollBar().setCurrentRangeStart(2.0, juce::sendNotificationSync);
    area->SetPlayPosition(5.0);
    TestWindow::Pump();
    const double before = CursorX();
    ASSERT_NEAR(before, 300.0, 1e-6);
    area->ZoomHorizontal(true);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return std::abs(Content().GetPixelsPerSecond() - 120.0) < 1e-9; }));
    TestWindow::Pump();
    EXPECT_NEAR(CursorX(), before, 1.0);
    EXPECT_NEAR(area->GetPixelsPerSecond(), 120.0, 1e-9);

    // A cursor left of the view: the centre stays where it was.
    area->SetPlayPosition(0.5);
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
    for (const Case c : {Case{180, false}, Case{185, false}, Case{186, true}, Case{600, true}}) {
        area->setSize(c.width, kAreaHeight);
        EXPECT_EQ(area->GetZoomInButton().isVisible(), c.shown) << c.width;
        EXPECT_EQ(area->GetZoomOutButton().isVisible(), c.shown) << c.width;
        EXPECT_TRUE(area->GetZoomSlider().isVisible());
    }
}

TEST_F(EventDisplayView, APositionJumpWhileStoppedBringsTheCursorToTheLeftEdge) {
    area->SetPlayPosition(50.0);
    TestWindow::Pump();
    EXPECT_NEAR(area->GetVisibleRange().getStart(), 50.0, 1e-9);
    EXPECT_NEAR(CursorX(), 0.0, 1e-6);
}

}  // namespace
