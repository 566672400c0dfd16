/*
 * Checks what a wheel, a touch pad or a pinch does to the track view, depending on the place, the
 * modifier keys and the reversal flags. Each row of a table is sent through the window's peer, and
 * the signs of four changes are compared with what the row expects. The view is put back to the
 * same middle position before each row, so that no row depends on the one before. Exact amounts
 * are checked after the table.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/host/tests/TrackViewFixture.h"

namespace cantelo {

using namespace TrackViewTesting;

namespace {

enum Place { kLanes, kHeader, kRuler, kStrip, kVerticalZoomSlider };

const juce::ModifierKeys kNone{};
const juce::ModifierKeys kShift{juce::ModifierKeys::shiftModifier};
const juce::ModifierKeys kCtrl{juce::ModifierKeys::ctrlModifier};
const juce::ModifierKeys kCtrlShift{juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier};

// Which way each part of the view moved: -1, 0 or +1; a time zoom moves the view start
// as it keeps the cursor or the centre in place, which another test checks.
constexpr int kAny = 9;

// Signs of the changes, not amounts. A larger vertical zoom value means lower tracks, so -1 for
// verticalZoom goes with taller ones: 0.5 gives 60 pixels, 0.8 gives 30.
struct Moves {
    int verticalScroll, viewStart, verticalZoom, pixelsPerSecond;
};

struct WheelCase {
    const char* rule;
    Place place;
    juce::ModifierKeys keys;
    // A deltaX other than zero sets the touch pad rows apart; both of them expect the same moves
    // with and without the reversal flags.
    float deltaX, deltaY;
    Moves plain;     // all three reversal flags off
    Moves reversed;  // all three on
};

// The wheel turned up (delta y 0.5) or a touch pad swiped (delta x 0.3).
const WheelCase kWheelCases[] = {
    {"1 over the vertical zoom: the slider's own wheel", kVerticalZoomSlider, kNone, 0.0f, 0.5f, {0, 0, 1, 0}, {0, 0, 1, 0}},
    {"2 touch pad: both scrolls", kLanes, kNone, 0.3f, 0.5f, {-1, -1, 0, 0}, {-1, -1, 0, 0}},
    {"3 Shift: sideways", kLanes, kShift, 0.0f, 0.5f, {0, -1, 0, 0}, {0, 1, 0, 0}},
    {"3 over the ruler: sideways", kRuler, kNone, 0.0f, 0.5f, {0, -1, 0, 0}, {0, 1, 0, 0}},
    {"3 over the strip: sideways", kStrip, kNone, 0.0f, 0.5f, {0, -1, 0, 0}, {0, 1, 0, 0}},
    {"4 plain over the lanes: up", kLanes, kNone, 0.0f, 0.5f, {-1, 0, 0, 0}, {-1, 0, 0, 0}},
    {"4 plain over the headers: up", kHeader, kNone, 0.0f, 0.5f, {-1, 0, 0, 0}, {-1, 0, 0, 0}},
    {"5 Ctrl, touch pad: time zoom", kLanes, kCtrl, 0.3f, 0.0f, {0, kAny, 0, -1}, {0, kAny, 0, -1}},
    {"6 Ctrl over the lanes: taller tracks", kLanes, kCtrl, 0.0f, 0.5f, {0, 0, -1, 0}, {0, 0, 1, 0}},
    {"6 Ctrl over the headers: taller tracks", kHeader, kCtrl, 0.0f, 0.5f, {0, 0, -1, 0}, {0, 0, 1, 0}},
    {"7 Ctrl and Shift: time zoom", kLanes, kCtrlShift, 0.0f, 0.5f, {0, kAny, 0, 1}, {0, kAny, 0, -1}},
    {"7 Ctrl over the ruler: time zoom", kRuler, kCtrl, 0.0f, 0.5f, {0, kAny, 0, 1}, {0, kAny, 0, -1}},
};

// Changes up to 1e-9 count as none, so rounding in the doubles is not taken for a move.
int Sign(double change) { return change > 1e-9 ? 1 : change < -1e-9 ? -1 : 0; }

struct ViewState {
    double verticalScroll, viewStart, verticalZoom, pixelsPerSecond;
};

ViewState Read(TrackViewWindow& host) {
    return {host.View().GetVerticalScrollBar().getCurrentRangeStart(), host.Area().GetVisibleRange().getStart(),
            host.View().GetVerticalZoom().getValue(), host.Area().GetPixelsPerSecond()};
}

// Ten tracks at 60 pixels, scrolled to 100 pixels down and 10 seconds in.
void PutViewInTheMiddle(TrackViewWindow& host) {
    host.View().GetVerticalZoom().setValue(0.5, juce::sendNotificationSync);
    host.Area().SetPixelsPerSecond(100.0);
    TrackViewWindow::Settle();
    // The scale and the track heights are settled before this because a scroll bar keeps its start
    // within its current limits. Away from both ends, a move in either direction can show.
    host.Area().GetScrollBar().setCurrentRangeStart(10.0, juce::sendNotificationSync);
    host.View().GetVerticalScrollBar().setCurrentRangeStart(100.0, juce::sendNotificationSync);
    TrackViewWindow::Settle();
}

juce::Component& Target(TrackViewWindow& host, Place place) {
    switch (place) {
        case kHeader: return host.Header(2);
        case kRuler: return host.Area().GetTimeAxis();
        case kStrip: return host.Area().GetScrollBar();
        case kVerticalZoomSlider: return host.View().GetVerticalZoom();
        // The lanes share the return after the switch, which also gives the function a result on
        // every path.
        case kLanes: break;
    }
    return host.Area().GetContent();
}

TEST(TrackViewWheel, EachRuleWithAndWithoutItsReversalFlag) {
    TrackViewWindow host;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    TrackViewWindow::Settle(200);
    // Two tracks of the default project and the eight added ones. At 60 pixels each they take 600,
    // more than the view of about 420, so it can scroll.
    ASSERT_EQ(host.List().GetNumHeaders(), 10);

    for (const bool reversed : {false, true}) {
        Config::GetInstance().SetMouseWheelDirection(reversed, reversed, reversed);
        host.View().sendLookAndFeelChange();
        for (const auto& row : kWheelCases) {
            SCOPED_TRACE(juce::String(row.rule) + (reversed ? ", reversed" : ""));
            PutViewInTheMiddle(host);
            const ViewState before = Read(host);
            juce::Component& target = Target(host, row.place);
            host.Wheel(target, target.getLocalBounds().getCentre().toFloat(), row.keys, row.deltaX, row.deltaY);
            TrackViewWindow::Settle();
            const ViewState after = Read(host);
            const Moves& expected = reversed ? row.reversed : row.plain;
            EXPECT_EQ(Sign(after.verticalScroll - before.verticalScroll), expected.verticalScroll) << "vertical scroll";
            if (expected.viewStart != kAny)
                EXPECT_EQ(Sign(after.viewStart - before.viewStart), expected.viewStart) << "view start";
            EXPECT_EQ(Sign(after.verticalZoom - before.verticalZoom), expected.verticalZoom) << "vertical zoom";
            EXPECT_EQ(Sign(after.pixelsPerSecond - before.pixelsPerSecond), expected.pixelsPerSecond) << "time scale";
        }
    }
    // The flags live in the shared Config and would otherwise carry over into later tests.
    Config::GetInstance().SetMouseWheelDirection(false, false, false);
    host.View().sendLookAndFeelChange();

    // The amounts: 256 pixels per unit up and down, a second per unit sideways.
    PutViewInTheMiddle(host);
    // -0.25 times 256 is 64 pixels down, from 100 to 164; with Shift, 0.5 takes half a second off
    // the start, from 10 to 9.5.
    host.Wheel(host.Area().GetContent(), {200.0f, 100.0f}, kNone, 0.0f, -0.25f);
    host.Wheel(host.Area().GetContent(), {200.0f, 100.0f}, kShift, 0.0f, 0.5f);
    TrackViewWindow::Settle();
    EXPECT_DOUBLE_EQ(Read(host).verticalScroll, 164.0);
    EXPECT_DOUBLE_EQ(Read(host).viewStart, 9.5);

    // A pinch scales the time at once.
    PutViewInTheMiddle(host);
    host.Pinch(host.Area().GetContent(), {200.0f, 100.0f}, 1.5f);
    EXPECT_DOUBLE_EQ(host.Area().GetPixelsPerSecond(), 150.0);
    // No reset and no Settle in between: 100 times 1.5 is 150, and half of that is 75. The pinch
    // works over a header as well as over the lanes.
    host.Pinch(host.Header(1), {50.0f, 20.0f}, 0.5f);
    EXPECT_DOUBLE_EQ(host.Area().GetPixelsPerSecond(), 75.0);
}

}  // namespace

}  // namespace cantelo
