// The test framework first: the window system's declarations, which the test needs to
// craft its events, define names the framework uses.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "app/host/QueuedInputWake.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

struct PressCount : juce::Component {
    int presses = 0;
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
};

// A press on the window from another connection, as another program sends one; handled
// by the server before this returns.
void SendPressFromOutside(::Window target) {
    auto* x = juce::X11Symbols::getInstance();
    ::Display* outside = x->xOpenDisplay(nullptr);
    ASSERT_NE(outside, nullptr);
    XEvent press{};
    press.xbutton.type = ButtonPress;
    press.xbutton.display = outside;
    press.xbutton.window = target;
    press.xbutton.root = x->xDefaultRootWindow(outside);
    press.xbutton.x = 40;
    press.xbutton.y = 30;
    press.xbutton.button = Button1;
    press.xbutton.same_screen = True;
    x->xSendEvent(outside, target, True, ButtonPressMask, &press);
    x->xSync(outside, False);
    x->xCloseDisplay(outside);
}

}  // namespace

// The press arrives while the program waits for a reply of its own (as a paint or a
// pointer query does), so it is read into the queue with the reply, and no event comes
// after it: it still reaches the component under it.
TEST(QueuedInputWake, APressReadInWithAReplyAndNothingAfterItStillArrives) {
    TestWindow window(400, 300);
    PressCount target;
    window.addAndMakeVisible(target);
    target.setBounds(window.getLocalBounds());
    QueuedInputWake wake(window);
    TestWindow::Pump();

    SendPressFromOutside((::Window)(juce::pointer_sized_uint)window.getWindowHandle());
    auto* x = juce::X11Symbols::getInstance();
    ::Display* own = juce::XWindowSystem::getInstance()->getDisplay();
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xSync(own, False);
        ASSERT_GT(x->xEventsQueued(own, QueuedAlready), 0) << "the press is not in the queue";
    }
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return target.presses == 1; }));
    EXPECT_GE(wake.GetWakeCount(), 1);
}

}  // namespace cantelo
