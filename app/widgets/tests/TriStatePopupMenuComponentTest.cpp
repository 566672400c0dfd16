/*
 * Checks menu items that show off, on or mixed, first as plain data and then in an open menu.
 * MakeItem packs a state and a callback into a popup menu item with a custom component and an
 * action, and running the action passes the next state to the callback. The last test shows a menu
 * asynchronously, finds its components through the desktop, measures them and clicks one with raw
 * mouse events. That needs the message loop to run between steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/look/LookAndFeel_NW.h"
#include "app/look/tests/ImageProbe.h"
#include "app/widgets/TriStatePopupMenuComponent.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using State = TriStatePopupMenuComponent::State;

}  // namespace

TEST(TriStatePopupMenu, ClickReportsTheNextState) {
    // mixedChoosesOn matters only for Mixed: Off leads to On and On to Off with either setting.
    // Only On is ticked, since a mixed item draws a bar instead.
    const struct {
        State state;
        bool mixedChoosesOn;
        State reported;
        bool ticked;
    } cases[] = {
        {State::Off, false, State::On, false},    {State::Off, true, State::On, false},
        {State::On, false, State::Off, true},     {State::On, true, State::Off, true},
        {State::Mixed, false, State::Off, false}, {State::Mixed, true, State::On, false},
    };
    for (const auto& c : cases) {
        // The value -1 matches no expected state, so an action that never calls back fails the
        // comparison.
        State reported = static_cast<State>(-1);
        const juce::PopupMenu::Item item = TriStatePopupMenuComponent::MakeItem(
            "Accent", c.state, c.mixedChoosesOn, [&reported](State next) { reported = next; });
        EXPECT_EQ(item.text, "Accent");
        EXPECT_EQ(item.isTicked, c.ticked);
        EXPECT_TRUE(item.isEnabled);
        ASSERT_NE(item.customComponent, nullptr);
        auto* component = dynamic_cast<TriStatePopupMenuComponent*>(item.customComponent.get());
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->GetState(), c.state);
        EXPECT_FALSE(component->isAccessible());
        ASSERT_TRUE(item.action != nullptr);
        item.action();
        EXPECT_EQ(reported, c.reported) << c.state << " " << c.mixedChoosesOn;
    }
}

TEST(TriStatePopupMenu, EmptyCallbackMakesTheClickDoNothing) {
    const juce::PopupMenu::Item item = TriStatePopupMenuComponent::MakeItem("Breath", State::Off, false, {});
    // The action must exist even without a callback, and running it must not call the empty
    // function, which would throw.
    ASSERT_TRUE(item.action != nullptr);
    item.action();
}

namespace {

// Searches the whole tree depth first, because the item components can be nested at any level
// inside the menu window.
void FindMenuComponents(juce::Component& parent, std::vector<TriStatePopupMenuComponent*>& found) {
    for (juce::Component* child : parent.getChildren()) {
        if (auto* item = dynamic_cast<TriStatePopupMenuComponent*>(child)) found.push_back(item);
        FindMenuComponents(*child, found);
    }
}

// The menu opens in a desktop window of its own, so every top-level component is searched. The
// pointers are not owned and are usable only while the menu stays open.
std::vector<TriStatePopupMenuComponent*> ShownMenuComponents() {
    std::vector<TriStatePopupMenuComponent*> found;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        FindMenuComponents(*juce::Desktop::getInstance().getComponent(i), found);
    return found;
}

void Pump(int milliseconds = 50) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

}  // namespace

TEST(TriStatePopupMenu, ShownItemsMeasureTextAndShortcutAndClickReportsTheNextState) {
    TestWindow window(400, 300);  // the program's focused window the menu opens over
    LookAndFeel_NW& look = window.look;
    State reported = static_cast<State>(-1);
    juce::PopupMenu menu;
    menu.setLookAndFeel(&look);
    menu.addItem(TriStatePopupMenuComponent::MakeItem("Slur start", State::Mixed, true,
                                                      [&reported](State next) { reported = next; }));
    juce::PopupMenu::Item withShortcut = TriStatePopupMenuComponent::MakeItem("Slur end", State::On, true, {});
    withShortcut.shortcutKeyDescription = "Ctrl+E";
    menu.addItem(withShortcut);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({100, 100, 10, 10}));
    // showMenuAsync returns at once, so the items can be looked for only after the message loop
    // has run.
    TestWindow::PumpUntil([] { return ShownMenuComponents().size() == 2; });

    const std::vector<TriStatePopupMenuComponent*> shown = ShownMenuComponents();
    ASSERT_EQ(shown.size(), 2u);
    int expectedWidth = 0, expectedHeight = 0, width = 0, height = 0;
    for (TriStatePopupMenuComponent* item : shown) {
        ASSERT_NE(item->getItem(), nullptr);
        // A shortcut counts towards the width as if it were part of the text, set off by three
        // spaces.
        const juce::String text = item->getItem()->text == "Slur end" ? "Slur end   Ctrl+E" : "Slur start";
        item->getLookAndFeel().getIdealPopupMenuItemSize(text, false, 0, expectedWidth, expectedHeight);
        item->getIdealSize(width, height);
        EXPECT_EQ(width, expectedWidth) << text;
        EXPECT_EQ(height, expectedHeight) << text;
    }

    // The mixed item's bar and the ticked item's tick, in the menu text colour.
    TriStatePopupMenuComponent* mixed = shown[0]->getItem()->text == "Slur start" ? shown[0] : shown[1];
    const juce::Image image = mixed->createComponentSnapshot(mixed->getLocalBounds(), true, 1.0f);
    // The icon is as tall as the font unless the row is too low for it: a row of 28 pixels limits
    // it to 26 / 1.3 = 20.
    const int iconSide = juce::roundToInt(
        juce::jmin(look.getPopupMenuFont().getHeight(), static_cast<float>(mixed->getHeight() - 2) / 1.3f));
    // The left margin is a twentieth of the width, at most 5, plus 1: a width of 60 gives 4, and
    // 100 or more gives 6.
    const int left = 1 + juce::jmin(5, mixed->getWidth() / 20);
    const juce::Colour text = look.findColour(juce::PopupMenu::textColourId);
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(left + iconSide / 2, mixed->getHeight() / 2), text, 30));

    // A real click on the mixed item chooses On and closes the menu.
    juce::ComponentPeer* peer = mixed->getPeer();
    ASSERT_NE(peer, nullptr);
    // The peer expects positions relative to its own top-level component, so the item's centre is
    // converted from the item's coordinates.
    const juce::Point<float> centre =
        peer->getComponent().getLocalPoint(mixed, mixed->getLocalBounds().getCentre()).toFloat();
    const juce::int64 now = juce::Time::currentTimeMillis();
    const auto send = [peer, centre](juce::ModifierKeys mods, juce::int64 time) {
        // The global modifiers are set along with the event, so code that polls them sees the same
        // button state as code that handles the event.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, centre, mods, 1.0f, 0.0f, time);
    };
    send(juce::ModifierKeys(), now);
    Pump(400);  // the menu ignores clicks in its first moments
    // Press and release carry times later than the move, 500 and 600 milliseconds after it, so the
    // events stay in order whatever the real clock says.
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), now + 500);
    Pump(100);
    send(juce::ModifierKeys(), now + 600);
    // The chosen item's action runs later from the message loop, so the result is waited for.
    TestWindow::PumpUntil([&reported] { return reported == State::On; });
    EXPECT_EQ(reported, State::On);
    juce::PopupMenu::dismissAllActiveMenus();
    // Lets the closing menu finish its pending messages before its look and feel is taken away.
    Pump();
    menu.setLookAndFeel(nullptr);
}

}  // namespace cantelo
