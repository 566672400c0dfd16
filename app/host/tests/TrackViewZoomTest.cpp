/*
 * Checks the track view's zooms, grid mode and scrolling through the real window. Changes go in
 * through the sliders, the host's commands, a project file or a status tree, and the results are
 * read back from header sizes, zoom values and scroll positions. Many of them arrive
 * asynchronously, so the tests let the view settle before reading. Status tests first move the
 * view to known values, so that restored, reset and untouched values can be told apart.
 */
#include <gtest/gtest.h>

#include "app/host/HostCommandIDs.h"
#include "app/host/tests/TrackViewFixture.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace TrackViewTesting;

namespace {

TEST(TrackViewZoom, TrackHeightsFollowTheVerticalZoom) {
    TrackViewWindow host;
    ASSERT_EQ(host.Controller().GetTrackCount(), 2);
    SaveScreenshot(host.Snapshot(), "track_view_default_project");
    struct Case {
        double zoom;
        int height;
    };
    // The three points lie on height = 110 - 100 * zoom: -0.1 gives 120, 0.5 gives 60 and 0.8
    // gives 30. The second header starts where the first ends, so its y equals the height.
    for (const Case c : {Case{-0.1, 120}, Case{0.5, 60}, Case{0.8, 30}}) {
        host.View().GetVerticalZoom().setValue(c.zoom, juce::sendNotificationSync);
        TrackViewWindow::Settle();
        EXPECT_EQ(host.Header(0).getHeight(), c.height) << c.zoom;
        EXPECT_EQ(host.Header(1).getY(), c.height) << c.zoom;
    }
    // The zoom commands step by 0.1; zooming in makes the tracks taller.
    host.View().GetVerticalZoom().setValue(0.5, juce::sendNotificationSync);
    // One step in takes the zoom from 0.5 to 0.4 and the height from 60 to 70; the two steps out
    // below go through 60 to 50.
    host.commands.invokeDirectly(HostCommandIDs::ZoomInVerticalOnTimeline, false);
    TrackViewWindow::Settle();
    EXPECT_EQ(host.Header(0).getHeight(), 70);
    host.commands.invokeDirectly(HostCommandIDs::ZoomOutVerticalOnTimeline, false);
    TrackViewWindow::Settle(30);
    host.commands.invokeDirectly(HostCommandIDs::ZoomOutVerticalOnTimeline, false);
    TrackViewWindow::Settle();
    EXPECT_EQ(host.Header(0).getHeight(), 50);
}

}  // namespace

namespace {

struct ViewSeen {
    double pixelsPerSecond, verticalZoom;
    int gridMode;
};

ViewSeen SeeView(TrackViewWindow& host) {
    return {host.Area().GetPixelsPerSecond(), host.View().GetVerticalZoom().getValue(), host.Area().GetGridMode()};
}

// Both zooms differ from the 100.0 and 0.5 that a reset gives, so a test can tell restored or kept
// values from reset ones.
void ChangeView(TrackViewWindow& host) {
    host.View().GetVerticalZoom().setValue(0.8, juce::sendNotificationSync);
    host.Area().SetPixelsPerSecond(250.0);
    host.Area().SetGridMode(0);
    TrackViewWindow::Settle();
}

TEST(TrackViewStatus, TheProjectFileKeepsZoomAndGridMode) {
    TrackViewWindow host;
    ChangeView(host);
    const juce::ValueTree status = host.Main().GetProject().GetProjectState().getChildWithName("GUIStatus");
    ASSERT_TRUE(status.isValid());
    EXPECT_DOUBLE_EQ(static_cast<double>(status["ScaleX"]), 250.0);
    EXPECT_NEAR(static_cast<double>(status["ScaleY"]), 0.8, 1e-9);
    EXPECT_EQ(static_cast<int>(status["GridMode"]), 0);

    const juce::File file = juce::File::createTempFile(".nwsln");
    host.Main().GetProject().GetPrompts().chooseSaveFile = [file](const juce::File&) { return file; };
    ASSERT_TRUE(host.Main().GetProject().SaveProject(true));
    // Moves the view off the saved values; otherwise the checks after opening would pass even if
    // the file restored nothing.
    host.View().ResetView();
    host.Area().SetGridMode(1);
    TrackViewWindow::Settle();
    ASSERT_DOUBLE_EQ(SeeView(host).pixelsPerSecond, 100.0);

    host.Main().GetProject().OpenProjectFile(file.getFullPathName());
    TrackViewWindow::Settle(200);
    const ViewSeen opened = SeeView(host);
    EXPECT_DOUBLE_EQ(opened.pixelsPerSecond, 250.0);
    EXPECT_NEAR(opened.verticalZoom, 0.8, 1e-9);
    EXPECT_EQ(opened.gridMode, 0);
    EXPECT_EQ(host.Header(0).getHeight(), 30);
    file.deleteFile();
}

// A void var leaves its property out of the tree. Expected values of 100.0 and 0.5 after
// ChangeView show that a restore resets the zooms it cannot read, while the grid mode stays at
// ChangeView's 0 unless a GUIStatus tree sets it.
struct RestoreCase {
    const char* what;
    juce::var scaleX, scaleY, gridMode;
    const char* type;
    ViewSeen expected;
};

TEST(TrackViewStatus, RestoringReadsOldTrackHeightsAndSkipsWhatIsMissing) {
    TrackViewWindow host;
    const RestoreCase cases[] = {
        {"current", 300.0, -0.1, 0, "GUIStatus", {300.0, -0.1, 0}},
        {"an older file's track height of 60 pixels", 40.0, 60.0, 1, "GUIStatus", {40.0, 0.5, 1}},
        {"an older file's 120 pixels", 40.0, 120.0, 1, "GUIStatus", {40.0, -0.1, 1}},
        {"200 pixels is out of range", 40.0, 200.0, 1, "GUIStatus", {40.0, 0.5, 1}},
        {"a missing scale restores neither", juce::var(), 0.8, 0, "GUIStatus", {100.0, 0.5, 0}},
        {"a scale as text restores neither", "300", 0.8, juce::var(), "GUIStatus", {100.0, 0.5, 0}},
        {"another type is left alone", 300.0, 0.8, 1, "SomethingElse", {100.0, 0.5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeView(host);
        juce::ValueTree tree{juce::Identifier(c.type)};
        if (!c.scaleX.isVoid()) tree.setProperty("ScaleX", c.scaleX, nullptr);
        if (!c.scaleY.isVoid()) tree.setProperty("ScaleY", c.scaleY, nullptr);
        if (!c.gridMode.isVoid()) tree.setProperty("GridMode", c.gridMode, nullptr);
        // A ScaleY that is a height in pixels becomes (110 - height) / 100: 60 gives 0.5 and 120
        // gives -0.1. For 200 the zoom ends at 0.5, while ScaleX still applies.
        host.View().RestoreGUIStatus(tree);
        TrackViewWindow::Settle();
        const ViewSeen seen = SeeView(host);
        EXPECT_DOUBLE_EQ(seen.pixelsPerSecond, c.expected.pixelsPerSecond);
        EXPECT_NEAR(seen.verticalZoom, c.expected.verticalZoom, 1e-9);
        EXPECT_EQ(seen.gridMode, c.expected.gridMode);
    }
    // Storing writes only into a GUIStatus tree.
    juce::ValueTree other("SomethingElse");
    host.View().StoreGUIStatus(other);
    EXPECT_EQ(other.getNumProperties(), 0);
}

// A track view lower than 134 pixels has no room for the vertical zoom: the scroll bar
// takes the strip between the ruler and the bottom strip.
TEST(TrackViewZoom, ALowTrackViewHidesTheVerticalZoom) {
    TrackViewWindow host(130);
    TrackPanel& view = host.View();
    ASSERT_LT(view.getHeight(), 134);
    EXPECT_FALSE(view.GetVerticalZoom().isVisible());
    EXPECT_FALSE(view.GetZoomInButton().isVisible());
    // The bar is 14 pixels wide at the right edge, below 30 pixels of ruler and above a strip of
    // 14; together they make the 44. A view 130 high leaves it 86.
    EXPECT_EQ(view.GetVerticalScrollBar().getBounds(),
              juce::Rectangle<int>(view.getWidth() - 14, 30, 14, view.getHeight() - 44));
    TrackViewWindow tall;
    EXPECT_TRUE(tall.View().GetVerticalZoom().isVisible());
    EXPECT_TRUE(tall.View().GetZoomInButton().isVisible());
}

}  // namespace

namespace {

// In seconds mode the measure commands step by one second, in bars mode by the bar at
// the position (the default project's 4/4 at 120 BPM: two seconds).
TEST(TrackViewZoom, MeasureCommandsStepByABarOrASecond) {
    TrackViewWindow host;
    AudioController& controller = host.Controller();
    controller.SetPlayPosition(5.0);
    host.Area().SetGridMode(0);
    host.commands.invokeDirectly(HostCommandIDs::MoveForwardOneMeasure, false);
    EXPECT_DOUBLE_EQ(controller.GetPlayPosition(), 6.0);
    host.Area().SetGridMode(1);
    host.commands.invokeDirectly(HostCommandIDs::MoveBackOneMeasure, false);
    // Back by a whole bar: 6 minus 2 seconds is 4. invokeDirectly with false for async runs the
    // command before it returns, so no pumping is needed.
    EXPECT_DOUBLE_EQ(controller.GetPlayPosition(), 6.0 - controller.GetBarLength(6.0));
    EXPECT_DOUBLE_EQ(controller.GetBarLength(6.0), 2.0);
}

// A header dragged near the bottom of the view scrolls it down until the release.
TEST(TrackViewZoom, DraggingNearTheBottomScrollsTheTracks) {
    TrackViewWindow host;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(host.Controller().AddTrack(ITrackControl::AudioTrack, -1, {}));
    TrackViewWindow::Settle(200);
    TrackPanel& view = host.View();
    const double before = view.GetVerticalScrollBar().getCurrentRangeStart();
    TrackInfoPanel& header = host.Header(1);
    const juce::Point<float> press{10.0f, 30.0f};
    host.Press(header, press);
    // The lanes end 14 pixels above the view's bottom (30 + height - 44). The drag aims 10 pixels
    // above that, and the header's own y in the view is subtracted because Drag takes header
    // coordinates.
    const int bandBottom = 30 + view.getHeight() - 44;
    const float nearBottom = static_cast<float>(view.getLocalPoint(&header, juce::Point<int>()).y);
    const float y = static_cast<float>(bandBottom - 10) - nearBottom;
    host.Drag(header, {10.0f, y});
    // 15 of 25 pixels deep in the scrolling band gives 0.7 * 0.6 = 0.42.
    EXPECT_NEAR(view.GetVerticalScrollSpeed(), (0.5 + 0.2) * 15.0 / 25.0, 1e-9);
    EXPECT_EQ(view.GetHorizontalScrollSpeed(), 0.0) << "the press was not in the lanes";
    // The mouse stays still here; the scrolling has to go on by itself.
    Pump(450);
    EXPECT_GT(view.GetVerticalScrollBar().getCurrentRangeStart(), before + 100.0);
    host.Release(header, {10.0f, y});
    EXPECT_EQ(view.GetVerticalScrollSpeed(), 0.0);
    TrackViewWindow::Settle(300);
    const double after = view.GetVerticalScrollBar().getCurrentRangeStart();
    Pump(300);
    EXPECT_EQ(view.GetVerticalScrollBar().getCurrentRangeStart(), after) << "stopped after the release";
}

}  // namespace

}  // namespace cantelo
