/*
 * Checks that a play position request reaches the listeners registered at that moment, and that
 * the image area of an icon button never shrinks below zero.
 */
#include <gtest/gtest.h>

#include "app/editorbase/AbstractPanelController.h"

namespace cantelo {

namespace {

struct RecordingPositionListener : PlayPositionListener {
    void PlayPositionRequested(double seconds) override { requested.push_back(seconds); }
    std::vector<double> requested;
};

}  // namespace

TEST(PlayPositionBroadcaster, ReachesItsListenersAndIgnoresARequestWithNone) {
    PlayPositionBroadcaster broadcaster;
    // Must be dropped, not kept for later: the listener added next may see 2.5 alone.
    broadcaster.RequestPlayPosition(1.0);
    RecordingPositionListener listener;
    broadcaster.AddPlayPositionListener(&listener);
    broadcaster.RequestPlayPosition(2.5);
    broadcaster.RemovePlayPositionListener(&listener);
    broadcaster.RequestPlayPosition(3.0);
    EXPECT_EQ(listener.requested, std::vector<double>{2.5});
}

TEST(AbstractPanelController, IconButtonImageNeverGetsANegativeSize) {
    AbstractPanelController::IconButton button("panel button");
    button.setSize(40, 20);
    // A margin of 3 on each side leaves 40 - 6 = 34 by 20 - 6 = 14. At 5 by 4 the same sum is
    // negative and must become 0.
    EXPECT_EQ(button.getImageBounds(), juce::Rectangle<float>(3.0f, 3.0f, 34.0f, 14.0f));
    button.setSize(5, 4);
    EXPECT_EQ(button.getImageBounds(), juce::Rectangle<float>(3.0f, 3.0f, 0.0f, 0.0f));
}

}  // namespace cantelo
