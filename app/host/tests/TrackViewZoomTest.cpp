#include <gtest/gtest.h>

#include "app/host/HostCommandIDs.h"
#include "app/host/tests/TrackViewFixture.h"
#include "app/widgets/tests/Screenshots.h"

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
    for (const Case c : {Case{-0.1, 120}, Case{0.5, 60}, Case{0.8, 30}}) {
        host.View().GetVerticalZoom().setValue(c.zoom, juce::sendNotificationSync);
        TrackViewWindow::Settle();
        EXPECT_EQ(host.Header(0).getHeight(), c.height) << c.zoom;
        EXPECT_EQ(host.Header(1).getY(), c.height) << c.zoom;
    }
    // The zoom commands step by 0.1; zooming in makes the tracks taller.
    host.View().GetVerticalZoom().setValue(0.5, juce::sendNotificationSync);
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
