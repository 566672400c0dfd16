/*
 * Tests a toggle with off, on and mixed states through each way of changing it: mouse clicks,
 * Toggle, SetState and the accessibility press action. A fixture puts the toggle in a window and
 * records the accessibility events it raises, so a test can tell a notification to the program
 * from an event for assistive technology. The geometry tests at the end need no window, and
 * compute sizes from the height and the name.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/widgets/AccessibilityEvents.h"
#include "app/widgets/TriStateToggleButton.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using ButtonState = TriStateToggleButton::State;

class CountingListener : public juce::ChangeListener {
public:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

// Members are destroyed in reverse order, so the toggle goes before its window, and the events
// list outlives the observer that writes to it.
struct ToggleFixture : testing::Test {
    ToggleFixture() : window(300, 100) {
        toggle.setName("Accent");
        toggle.setBounds(10, 10, 150, 20);
        window.addAndMakeVisible(toggle);
    }

    std::vector<juce::AccessibilityEvent> events;
    AccessibilityEvents::ScopedObserver observer{[this](const juce::Component& component, juce::AccessibilityEvent e) {
        // The observer is also told about other components, such as the window, so events are kept
        // only for this toggle.
        if (&component == &toggle) events.push_back(e);
    }};
    TestWindow window;
    TriStateToggleButton toggle;
};

}  // namespace

TEST_F(ToggleFixture, ClickTurnsOffIntoOnAndBothOnAndMixedIntoOff) {
    const struct {
        ButtonState before, after;
    } cases[] = {{ButtonState::Off, ButtonState::On}, {ButtonState::On, ButtonState::Off}, {ButtonState::Mixed, ButtonState::Off}};
    for (const auto& c : cases) {
        // The starting state is set without a notification, so the click alone accounts for the
        // result. Mixed counts as switched on here, and a click clears it.
        toggle.SetState(c.before, false);
        window.Click(toggle);
        EXPECT_EQ(toggle.GetState(), c.after) << c.before;
    }
}

TEST_F(ToggleFixture, ClickCallsTheCallbackOrElseSendsAChangeMessage) {
    CountingListener listener;
    toggle.addChangeListener(&listener);
    window.Click(toggle);
    EXPECT_EQ(listener.changes, 1);

    int calls = 0;
    toggle.onStateChanged = [&calls] { ++calls; };
    window.Click(toggle);
    EXPECT_EQ(calls, 1);
    // Still 1 after the second click: a callback, once set, replaces the change message and does
    // not add to it.
    EXPECT_EQ(listener.changes, 1);
    // The listener is a local and dies before the fixture's toggle, which would otherwise keep a
    // pointer to it.
    toggle.removeChangeListener(&listener);
}

TEST_F(ToggleFixture, SetStateNotifiesEvenWhenUnchangedButRaisesNoEventThen) {
    int calls = 0;
    toggle.onStateChanged = [&calls] { ++calls; };
    // The toggle already starts Off, so this changes nothing. The callback still runs because it
    // was asked for, but no event is raised.
    toggle.SetState(ButtonState::Off, true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(events.empty());

    // The opposite case: the state changes without a callback, yet the accessibility event is
    // raised, since it depends on the change and not on the flag.
    toggle.SetState(ButtonState::Mixed, false);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], juce::AccessibilityEvent::valueChanged);
}

TEST_F(ToggleFixture, PressThatLeavesBeforeReleaseDoesNotToggle) {
    // Relative to the toggle this is (150 + 40, 20 + 30) = (190, 50), beyond both its right and
    // bottom edges.
    const juce::Point<int> outside(toggle.getWidth() + 40, toggle.getHeight() + 30);
    window.MouseMove(toggle);
    window.MouseDown(toggle);
    window.MouseDrag(toggle, outside);
    window.MouseUp(toggle, outside);
    EXPECT_EQ(toggle.GetState(), ButtonState::Off);

    // The next full click still works.
    window.Click(toggle);
    EXPECT_EQ(toggle.GetState(), ButtonState::On);
}

TEST_F(ToggleFixture, DisabledToggleIgnoresClicksAndPresses) {
    toggle.setEnabled(false);
    window.Click(toggle);
    // Toggle is called directly as well, so the enabled check cannot sit in the mouse handling
    // alone.
    toggle.Toggle();
    EXPECT_EQ(toggle.GetState(), ButtonState::Off);

    window.setEnabled(true);
    // The toggle's own flag is set back to enabled, which leaves the parent as the sole reason for
    // ignoring the call.
    toggle.setEnabled(true);
    window.setEnabled(false);  // a disabled parent disables the toggle too
    toggle.Toggle();
    EXPECT_EQ(toggle.GetState(), ButtonState::Off);
}

TEST_F(ToggleFixture, ModalComponentBlocksTheToggle) {
    juce::Component dialog;
    dialog.setBounds(400, 400, 100, 100);
    dialog.addToDesktop(0);
    dialog.setVisible(true);
    // Other components are blocked from here until exitModalState, though the toggle itself stays
    // enabled.
    dialog.enterModalState(false);
    window.Click(toggle);
    toggle.Toggle();
    EXPECT_EQ(toggle.GetState(), ButtonState::Off);
    dialog.exitModalState(0);
    dialog.removeFromDesktop();
    // Leaving the modal state is completed through the message loop, so it runs before the next
    // click.
    TestWindow::Pump();

    window.Click(toggle);
    EXPECT_EQ(toggle.GetState(), ButtonState::On);
}

TEST_F(ToggleFixture, CallbackMayDeleteTheToggle) {
    auto owned = std::make_unique<TriStateToggleButton>();
    window.addAndMakeVisible(*owned);
    // The callback belongs to the toggle it destroys, so SetState must not touch any member after
    // calling it. Changes to the order of work in SetState have to keep the callback last.
    owned->onStateChanged = [&owned] { owned.reset(); };
    owned->SetState(ButtonState::On, true);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(ToggleFixture, AccessibilityReportsRoleStateValueAndPresses) {
    toggle.setTooltip("Accent the notes");
    // The handler is fetched once and asked again after each change, so it has to report the live
    // state.
    juce::AccessibilityHandler* handler = toggle.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_EQ(handler->getTitle(), "Accent");
    EXPECT_EQ(handler->getHelp(), "Accent the notes");

    const struct {
        ButtonState state;
        bool checked;
        const char* value;
    } cases[] = {{ButtonState::Off, false, "Off"}, {ButtonState::On, true, "On"}, {ButtonState::Mixed, false, "Mixed"}};
    for (const auto& c : cases) {
        toggle.SetState(c.state, false);
        EXPECT_TRUE(handler->getCurrentState().isCheckable()) << c.value;
        EXPECT_EQ(handler->getCurrentState().isChecked(), c.checked) << c.value;
        ASSERT_NE(handler->getValueInterface(), nullptr);
        EXPECT_TRUE(handler->getValueInterface()->isReadOnly());
        EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), c.value);
    }
    // The value is read-only, so setting it has no effect and the state remains Mixed from the
    // last case.
    handler->getValueInterface()->setValueAsString("On");
    EXPECT_EQ(toggle.GetState(), ButtonState::Mixed);

    // A press follows the same rule as a click, so Mixed becomes Off.
    ASSERT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_EQ(toggle.GetState(), ButtonState::Off);
}

TEST(TriStateToggleGeometry, BoxAndFontFollowTheHeight) {
    // The font is three quarters of the height, 20 * 0.75 = 15, and the box is 1.1 times the font,
    // 16.5. Centring it gives y = (20 - 16.5) / 2 = 1.75.
    EXPECT_FLOAT_EQ(TriStateToggleButton::GetFontHeight(20), 15.0f);
    const juce::Rectangle<float> box20 = TriStateToggleButton::GetBoxBounds(20);
    EXPECT_FLOAT_EQ(box20.getX(), 4.0f);
    EXPECT_FLOAT_EQ(box20.getY(), 1.75f);
    EXPECT_FLOAT_EQ(box20.getWidth(), 16.5f);
    EXPECT_FLOAT_EQ(TriStateToggleButton::GetFontHeight(12), 9.0f);
    EXPECT_NEAR(TriStateToggleButton::GetBoxBounds(12).getWidth(), 9.9f, 1e-5);
}

TEST(TriStateToggleGeometry, WidthFitsBoxAndName) {
    TriStateToggleButton toggle;
    toggle.setName("Staccato");
    toggle.setBounds(7, 9, 10, 20);
    // Only the width may change. With a text 50 pixels wide it becomes 16 + 50 + 14 = 80, whatever
    // it was before.
    toggle.ChangeWidthToFitText();
    // The text width is rounded up, so a fraction of a pixel cannot cut off the last letter.
    const int text = static_cast<int>(std::ceil(juce::Font(15.0f).getStringWidthFloat("Staccato")));
    // JUCE rounds the 16.5-pixel box half to even.
    EXPECT_EQ(toggle.getBounds(), juce::Rectangle<int>(7, 9, juce::roundToInt(16.5f) + text + 14, 20));
}

}  // namespace cantelo
