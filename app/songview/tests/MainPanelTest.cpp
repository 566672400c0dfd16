/*
 * Runs the main panel inside a test window and checks that its scroll bars, zoom sliders, child
 * panels and status agree after resizing, mode changes, wheel, pinch and drag input, and playback.
 * Each test builds its own fixture, drives the panel through real components or mouse events, and
 * reads the result back from the scroll ranges and slider values. Input and clicks may take effect
 * through the message queue, so a test settles or pumps before it looks. Settings live in one
 * process-wide object: the panel picks them up in ReadSettings, and tests that change them hold a
 * guard that puts them back.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/DurationPanel.h"
#include "app/curves/VibratoPanel.h"
#include "app/document/Score.h"
#include "app/songview/tests/MainPanelFixture.h"
#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/OtherTrackNotesPanel.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

// Shows the first count of the four lanes and hides the others. Lane visibility changes the height
// of the mark area, so the panel is laid out again here before a test measures anything.
void ShowLanes(MainPanel& panel, int count) {
    for (int i = 0; i < 4; ++i) panel.GetMarkPanel().SetLaneVisible(i, i < count);
    panel.RelayoutPanels();
}

// Puts the shared settings to fixed values when a test ends, also when a failed ASSERT leaves it
// early, so that later tests don't inherit them. It doesn't remember what was set before. Tests
// declare it ahead of the fixture, which makes it run after the fixture is gone.
struct SettingsGuard {
    ~SettingsGuard() {
        auto& config = Config::GetInstance();
        config.SetNeedAutoScroll(true);
        config.SetAutoScrollMode(0);
        config.SetHorizontalZoomCenter(0);
        config.SetMouseWheelDirection(false, false, false);
    }
};

}  // namespace

TEST(MainPanel, LayoutAtSmallWidthsAndLaneCounts) {
    MainPanelFixture f(300, 400);
    EXPECT_EQ(f.panel->GetHorizontalScrollBar().getWidth(), 40);
    f.panel->setSize(200, 400);
    EXPECT_EQ(f.panel->GetHorizontalScrollBar().getWidth(), 0);
    // With four lanes this size leaves 800 - 78 - 14 = 708 by 600 - 120 - 14 = 466 for the editing
    // area, the numbers expected below.
    f.panel->setSize(800, 600);
    ShowLanes(*f.panel, 0);
    EXPECT_EQ(f.panel->GetMarkPanel().getHeight(), 24);
    EXPECT_EQ(f.panel->GetNoteArea().getY(), 24);
    ShowLanes(*f.panel, 4);
    EXPECT_EQ(f.panel->GetMarkPanel().getHeight(), 120);
    auto& volume = f.panel->GetVolumePanel();
    // The bounds are converted to the main panel's coordinates, because getBounds alone is
    // relative to whatever parent the volume panel has at this point.
    EXPECT_EQ(f.panel->getLocalArea(&volume, volume.getLocalBounds()), juce::Rectangle<int>(78, 120, 708, 466));
    f.Control().SetEditMode(ControlPanelStatus::Volume);
    EXPECT_EQ(volume.getBounds(), juce::Rectangle<int>(78, 120, 708, 466));
    // The selection panel is an overlay: it begins at the top and covers the lanes too, 120 + 466
    // = 586 high.
    EXPECT_EQ(f.panel->GetCollectiveSelectionPanel().getBounds(), juce::Rectangle<int>(78, 0, 708, 586));
}

TEST(MainPanel, PanelStatesFollowTheEditMode) {
    MainPanelFixture f;
    auto& control = f.Control();
    struct Expect {
        juce::Component* panel;
        bool visible;
        float alpha;
    };
    auto& panelOwner = *f.panel;
    const auto check = [&panelOwner](const char* what, std::initializer_list<Expect> expectations) {
        for (const auto& e : expectations) {
            EXPECT_EQ(e.panel->isVisible(), e.visible) << what << " " << e.panel->getName();
            // Opacity is compared only for visible panels, so the 0.5 in the rows of hidden ones
            // is just a filler.
            if (e.visible) EXPECT_NEAR(panelOwner.GetEffectiveAlpha(*e.panel), e.alpha, 0.01) << what;
        }
    };
    auto& p = *f.panel;

    // Pitch mode with Vibrato shown and the detailed view.
    control.SetEditMode(ControlPanelStatus::Vibrato);
    p.GetVibratoPanel().GetButton(VibratoPanel::Detailed).triggerClick();
    // triggerClick posts the click to the message queue, so the new vibrato mode is in place only
    // after the queue has run.
    MainPanelFixture::Settle();
    control.SetEditMode(ControlPanelStatus::Pitch);
    ASSERT_EQ(p.GetVibratoPanel().GetMode(), VibratoPanel::Detailed);
    check("pitch with vibrato detailed", {{&p.GetPitchPanel(), true, 1.0f},
                                          {&p.GetPitchWithVibratoPanel(), true, 0.5f},
                                          {&p.GetVibratoPanel(), true, 0.5f},
                                          {&p.GetVolumePanel(), false, 0.5f}});
    EXPECT_TRUE(p.GetPitchPanel().isAlwaysOnTop());
    EXPECT_TRUE(p.GetPitchPanel().isEnabled());
    EXPECT_FALSE(p.GetVibratoPanel().isEnabled());
    EXPECT_FALSE(p.GetOtherTracks().isVisible());
    EXPECT_FALSE(p.GetNoteArea().isEnabled());

    // Volume mode with Pitch shown.
    control.SetEditMode(ControlPanelStatus::Volume);
    // The plain pitch panel stays hidden here, since the shown pitch is drawn by the pitch with
    // vibrato panel behind the volume curve.
    control.ShowPanel(ControlPanelStatus::Pitch, true);
    check("volume with pitch", {{&p.GetVolumePanel(), true, 1.0f},
                                {&p.GetPitchPanel(), false, 0.5f},
                                {&p.GetPitchWithVibratoPanel(), true, 0.5f}});

    // Note mode: no adjustment panel whatever the flags.
    control.SetEditMode(ControlPanelStatus::Note);
    check("note", {{&p.GetVolumePanel(), false, 0.5f},
                   {&p.GetPitchPanel(), false, 0.5f},
                   {&p.GetVibratoPanel(), false, 0.5f},
                   {&p.GetTimingPanel(), false, 0.5f},
                   {&p.GetPitchWithVibratoPanel(), false, 0.5f},
                   {&p.GetOtherTracks(), true, 1.0f}});
    // Only in note mode does the note area take input; under pitch mode above it was disabled, so
    // that clicks belong to the curve in front.
    EXPECT_TRUE(p.GetNoteArea().isEnabled());
    EXPECT_TRUE(p.GetNoteArea().isAlwaysOnTop());
}

// The note starts at 121881 and is 1000 long, so it ends at 122881. That is one tick past the
// first block of 122880, which is enough to bring the second one in.
TEST(MainPanel, ScrollRangeFollowsTheSongsEnd) {
    MainPanelFixture f;
    EXPECT_EQ(f.HorizontalTotal(), juce::Range<double>(0.0, 122880.0));
    ASSERT_TRUE(f.GetScore().noteTrack.Add(
        NoteTrack::MakeEvent(121881, 1000, "a", 60, 0, 3, false, false, false, 1, false), nullptr));
    MainPanelFixture::Settle();
    EXPECT_EQ(f.GetScore().GetEndClock(), 122881);
    EXPECT_EQ(f.HorizontalTotal(), juce::Range<double>(0.0, 245760.0));
    // Dragging the scroll bar's thumb to the right end lets the axis grow further.
    auto& bar = f.panel->GetHorizontalScrollBar();
    // The start asked for lies far beyond the range; the bar holds it at the last position that
    // fits. The synchronous notification runs the panel's listener before the call returns, so the
    // grown range can be read at once.
    bar.setCurrentRangeStart(1.0e9, juce::sendNotificationSync);
    EXPECT_GE(f.HorizontalTotal().getEnd(), 245760.0 + 3840.0);
}

TEST(MainPanel, ZoomSliderKeepsTheAnchor) {
    // 92 is the 78 on the left plus the 14 on the right, so the editing area is 750 wide and zoom
    // 5 shows 750 * 64 / 5 = 9600 ticks.
    MainPanelFixture f(750 + 92, 600);
    auto& zoom = f.panel->GetHorizontalZoom();
    EXPECT_DOUBLE_EQ(zoom.getValue(), 5.0);
    EXPECT_DOUBLE_EQ(f.HorizontalView().getLength(), 9600.0);
    EXPECT_NEAR(f.panel->GetStatus().visibleEndClock - f.panel->GetStatus().visibleStartClock, 9600, 1);

    // The play position (the anchor with the default setting) at 25 % of the view.
    f.panel->GetHorizontalScrollBar().setCurrentRangeStart(9600.0, juce::sendNotificationSync);
    // At 120 BPM a second has two beats of 960 ticks, so 6.25 * 1920 = 12000. In a view of 9600 to
    // 19200 that is a quarter of the way in.
    f.pluginStatus.SetPosition(6.25);  // tick 12000 at 120 BPM
    ASSERT_DOUBLE_EQ(f.panel->GetPlayPositionTick(), 12000.0);
    const int changes = f.controller.statusChanges;
    zoom.setValue(10.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(f.HorizontalView().getLength(), 4800.0);
    // The new view starts at 12000 - 0.25 * 4800 = 10800.
    EXPECT_DOUBLE_EQ((12000.0 - f.HorizontalView().getStart()) / 4800.0, 0.25);
    // A zoom moves both ends of the view, yet the owner must hear of it once, not once for each
    // end.
    EXPECT_EQ(f.controller.statusChanges, changes + 1);

    // Outside the view the centre stays.
    f.pluginStatus.SetPosition(60.0);
    const double centre = f.HorizontalView().getStart() + 2400.0;
    zoom.setValue(5.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(f.HorizontalView().getStart() + 4800.0, centre);
}

// The cases run on one panel, one after the other, so each compares with values read just before
// its own event. A negative delta moves the view on, to later ticks or a larger vertical start.
TEST(MainPanel, WheelAndMagnifyInTheWindow) {
    SettingsGuard guard;
    MainPanelFixture f;
    auto& p = *f.panel;
    ShowLanes(p, 2);
    auto& area = p.GetNoteArea();
    const juce::Point<int> mid{400, 300};
    struct Case {
        const char* what;
        juce::Component* over;
        float dx, dy;
        juce::ModifierKeys mods;
        double startTicks, top, zoom, verticalZoom;  // changes
    };
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // Both views start away from the ends of their axes; at an end a scroll would be cut short and
    // the expected change wouldn't come out.
    p.GetHorizontalScrollBar().setCurrentRangeStart(20000.0, juce::sendNotificationSync);
    p.GetVerticalScrollBar().setCurrentRangeStart(-0.2, juce::sendNotificationSync);
    const Case cases[] = {
        {"plain wheel over the notes scrolls the pitch", &area, 0.0f, -1.0f, {}, 0.0, 0.01, 0.0, 0.0},
        {"shift wheel scrolls 960 ticks per unit", &area, 0.0f, -1.0f, shift, 960.0, 0.0, 0.0, 0.0},
        {"wheel over the lanes scrolls time", &p.GetMarkPanel(), 0.0f, -0.5f, {}, 480.0, 0.0, 0.0, 0.0},
        {"sideways wheel scrolls time", &area, -0.5f, 0.0f, {}, 480.0, 0.0, 0.0, 0.0},
        {"ctrl wheel over the notes zooms vertically", &area, 0.0f, 1.0f, ctrl, 0.0, 0.0, 0.0, -1.0},
        {"ctrl wheel over the lanes zooms horizontally", &p.GetMarkPanel(), 0.0f, 1.0f, ctrl, 0.0, 0.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        const double start = f.HorizontalView().getStart(), top = p.GetVerticalScrollBar().getCurrentRangeStart();
        const double zoom = p.GetHorizontalZoom().getValue(), vertical = p.GetVerticalZoom().getValue();
        const juce::Point<int> at = c.over == &area ? mid : juce::Point<int>(400, 30);
        f.Wheel(*c.over, at, c.dx, c.dy, c.mods);
        MainPanelFixture::Settle();
        const auto sign = [](double v) { return v > 0.0 ? 1 : v < 0.0 ? -1 : 0; };
        // For zooms only the direction is compared. The view's start is left out there because a
        // zoom about an anchor moves it as well.
        if (c.zoom != 0.0 || c.verticalZoom != 0.0) {
            EXPECT_EQ(sign(p.GetHorizontalZoom().getValue() - zoom), sign(c.zoom)) << c.what;
            EXPECT_EQ(sign(p.GetVerticalZoom().getValue() - vertical), sign(c.verticalZoom)) << c.what;
        } else {
            EXPECT_NEAR(f.HorizontalView().getStart() - start, c.startTicks, 1e-6) << c.what;
            EXPECT_NEAR(p.GetVerticalScrollBar().getCurrentRangeStart() - top, c.top, 1e-9) << c.what;
        }
    }

    // Over a zoom slider the wheel is the slider's: it changes the zoom, not the view start.
    const double zoom = p.GetHorizontalZoom().getValue();
    f.Wheel(p.GetHorizontalZoom(), {70, 7}, 0.0f, 1.0f);
    MainPanelFixture::Settle();
    EXPECT_GT(p.GetHorizontalZoom().getValue(), zoom);

    // The reversal of horizontal scrolling turns a shift wheel round.
    Config::GetInstance().SetMouseWheelDirection(true, false, false);
    // The panel works from the settings it last read, so the new direction has no effect until
    // this call.
    p.ReadSettings();
    const double before = f.HorizontalView().getStart();
    f.Wheel(area, mid, 0.0f, -1.0f, shift);
    MainPanelFixture::Settle();
    // The same event moved the view by +960 in the table above.
    EXPECT_NEAR(f.HorizontalView().getStart() - before, -960.0, 1e-6);

    // Pinching over the keys zooms vertically, elsewhere horizontally.
    const double vertical = p.GetVerticalZoom().getValue(), horizontal = p.GetHorizontalZoom().getValue();
    f.Magnify(p.GetKeys(), {30, 200}, 0.5f);
    // A scale of 0.5 raises the vertical value by 0.05 and a scale of 1.5 raises the horizontal
    // one by 5, so the two sliders answer in opposite senses, as they do for the ctrl wheel.
    EXPECT_NEAR(p.GetVerticalZoom().getValue() - vertical, 0.05, 1e-9);
    f.Magnify(area, mid, 1.5f);
    EXPECT_NEAR(p.GetHorizontalZoom().getValue() - horizontal, 5.0, 1e-9);
}

TEST(MainPanel, MouseCursorAnchorsTheWheelZoom) {
    SettingsGuard guard;
    Config::GetInstance().SetHorizontalZoomCenter(1);
    MainPanelFixture f(750 + 92, 600);
    // The zoom centre was set before the fixture was built; reading the settings here makes sure
    // that the panel uses the mouse as its anchor.
    f.panel->ReadSettings();
    ShowLanes(*f.panel, 2);
    f.panel->GetHorizontalScrollBar().setCurrentRangeStart(9600.0, juce::sendNotificationSync);
    // The mouse at 25 % of the area over the lanes: the tick under it stays under it.
    const int x = 78 + 750 / 4;
    // This is 9600 + 0.25 * 9600 = 12000.
    const double tick = f.HorizontalView().getStart() + 0.25 * f.HorizontalView().getLength();
    f.Wheel(f.panel->GetMarkPanel(), {x, 30}, 0.0f, 1.0f, juce::ModifierKeys(juce::ModifierKeys::ctrlModifier));
    MainPanelFixture::Settle();
    EXPECT_LT(f.HorizontalView().getLength(), 9600.0);
    EXPECT_NEAR((tick - f.HorizontalView().getStart()) / f.HorizontalView().getLength(), 0.25, 2e-3);
}

TEST(MainPanel, FollowsThePlayPosition) {
    SettingsGuard guard;
    auto& config = Config::GetInstance();
    config.SetAutoScrollMode(1);
    MainPanelFixture f(750 + 92, 600);
    f.panel->ReadSettings();
    // Starting far to the right makes sure that a view at 0 is the result of following and not
    // simply where it was.
    f.panel->GetHorizontalScrollBar().setCurrentRangeStart(30000.0, juce::sendNotificationSync);
    f.pluginStatus.StartEditorPlayback();
    f.pluginStatus.SetPosition(1000.0 / 960.0 / 2.0);  // tick 1000 at 120 BPM
    f.panel->UpdateScrollPosition(false);
    // Keeping tick 1000 in the middle would need a start of 1000 - 4800, below zero, so the view
    // stops at 0.
    EXPECT_NEAR(f.HorizontalView().getStart(), 0.0, 1e-6);
    EXPECT_NEAR(f.HorizontalView().getEnd(), 9600.0, 1e-6);

    config.SetAutoScrollMode(0);
    f.panel->ReadSettings();
    // Dividing ticks by 1920 gives seconds at 120 BPM. 9579 lies just short of the turning point
    // at 9600 - 20 = 9580, and 9581 just past it, where the page turns and starts at the position.
    f.pluginStatus.SetPosition(9579.0 / 1920.0);
    f.panel->UpdateScrollPosition(false);
    EXPECT_NEAR(f.HorizontalView().getStart(), 0.0, 1e-6);
    f.pluginStatus.SetPosition(9581.0 / 1920.0);
    f.panel->UpdateScrollPosition(false);
    EXPECT_NEAR(f.HorizontalView().getStart(), 9581.0, 1e-6);
    f.pluginStatus.Stop();
}

TEST(MainPanel, DraggingOnTheLanesPansAndZooms) {
    MainPanelFixture f;
    ShowLanes(*f.panel, 2);
    auto& strip = f.panel->GetMarkPanel();
    f.panel->GetHorizontalScrollBar().setCurrentRangeStart(20000.0, juce::sendNotificationSync);
    const double start = f.HorizontalView().getStart(), length = f.HorizontalView().getLength();
    // Sideways on the ruler: the song follows the mouse.
    f.window.MouseDown(strip, {600, 10});
    f.window.MouseDrag(strip, {500, 12});
    f.window.MouseDrag(strip, {400, 30});
    f.window.MouseUp(strip, {400, 30});
    MainPanelFixture::Settle();
    // Each of the two drags covers 100 pixels and is rounded to whole ticks by itself, so the
    // expected value rounds one step and doubles it. Moving the mouse left takes the view to later
    // ticks.
    EXPECT_NEAR(f.HorizontalView().getStart() - start, std::round(length * 100 / strip.getWidth()) * 2, 2.0);
    // Up and down zooms.
    const double zoom = f.panel->GetHorizontalZoom().getValue();
    f.window.MouseDown(strip, {600, 10});
    f.window.MouseDrag(strip, {601, 20});
    f.window.MouseUp(strip, {601, 20});
    MainPanelFixture::Settle();
    // Ten pixels down add 1.0 to the zoom, and the single pixel sideways doesn't count.
    EXPECT_NEAR(f.panel->GetHorizontalZoom().getValue() - zoom, 1.0, 1e-9);
}

TEST(MainPanel, DraggingNearTheEdgeScrollsAutomatically) {
    MainPanelFixture f;
    // The note area takes the mouse only in note mode.
    f.Control().SetEditMode(ControlPanelStatus::Note);
    auto& area = f.panel->GetNoteArea();
    f.window.MouseDown(area, {700, 300});
    // Five pixels from the right edge is close enough to scroll sideways, while a height of 300 is
    // far from the top and bottom, so the vertical speed stays zero.
    f.window.MouseDrag(area, {area.getWidth() - 5, 300});
    EXPECT_GT(f.panel->GetAutoScrollSpeed().x, 0.0);
    EXPECT_DOUBLE_EQ(f.panel->GetAutoScrollSpeed().y, 0.0);
    const double start = f.HorizontalView().getStart();
    // The scrolling goes on while the mouse stands still, so the test has to run the message loop
    // until the view has moved.
    TestWindow::PumpUntil([&] { return f.HorizontalView().getStart() > start; });
    EXPECT_GT(f.HorizontalView().getStart(), start);
    f.window.MouseUp(area, {area.getWidth() - 5, 300});
    EXPECT_EQ(f.panel->GetAutoScrollSpeed(), juce::Point<double>());
}

// Once a panel holds its values, moving within them must cost repaints only. The test loads
// everything with a wide view, goes back to a normal zoom, and then compares the counters before
// and after 50 small steps.
TEST(MainPanel, ScrollAndZoomStepsInsideTheLoadedRangeFetchNothing) {
    MainPanelFixture f;
    f.LoadSong(64);
    auto& p = *f.panel;
    // Passing through vibrato leaves that panel shown behind pitch, so together with volume there
    // are several curves that could fetch.
    f.Control().SetEditMode(ControlPanelStatus::Vibrato);
    f.Control().SetEditMode(ControlPanelStatus::Pitch);
    f.Control().ShowPanel(ControlPanelStatus::Volume, true);
    // The whole song in view: every panel loads its frames on its own timer, once.
    p.GetHorizontalZoom().setValue(0.2, juce::sendNotificationSync);
    p.GetVerticalZoom().setValue(0.8, juce::sendNotificationSync);
    TestWindow::Pump(600);
    p.GetHorizontalZoom().setValue(5.0, juce::sendNotificationSync);
    p.GetVerticalZoom().setValue(0.5, juce::sendNotificationSync);
    TestWindow::Pump(300);
    // Both counters are read after the waiting above, so loads and repaints from the preparation
    // don't count.
    const int fetches = f.singer.analysedFetches;
    const int repaints = p.GetViewRepaintCount();
    for (int step = 0; step < 50; ++step) {
        switch (step % 3) {
            case 0:
                p.GetHorizontalScrollBar().setCurrentRangeStart(480.0 * (step + 1), juce::sendNotificationSync);
                break;
            // Zoom steps are 1, 4, 7 and so on, alternately odd and even, so the value switches
            // between 6 and 4 each time. Every step thus changes something, which the count of
            // exactly 50 repaints relies on.
            case 1: p.GetHorizontalZoom().setValue(step % 2 == 0 ? 4.0 : 6.0, juce::sendNotificationSync); break;
            default: p.GetVerticalScrollBar().setCurrentRangeStart(-0.2 + 0.002 * step, juce::sendNotificationSync);
        }
        TestWindow::Pump(5);
        // Asking for missing values directly makes a needless fetch show up now, without depending
        // on when the panels' timers fire.
        for (auto* curve : {&p.GetVolumePanel(), &p.GetPitchPanel()}) curve->LoadMissingValues();
    }
    EXPECT_EQ(p.GetViewRepaintCount() - repaints, 50);
    EXPECT_EQ(f.singer.analysedFetches, fetches);
    // Reached with entries only when something was fetched: it lists the kind and frame of each
    // extra fetch, which the bare counts above don't tell.
    for (size_t i = static_cast<size_t>(fetches); i < f.singer.fetchedFrames.size(); ++i)
        ADD_FAILURE() << "fetched kind " << f.singer.fetchedFrames[i].first << " from frame "
                      << f.singer.fetchedFrames[i].second << " of " << f.singer.GetFrameCount();
}

}  // namespace cantelo
