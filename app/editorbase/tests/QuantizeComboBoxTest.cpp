/*
 * Checks the quantize box against a control panel status that it shares with the test. The box
 * shows the row chosen in the status, and an item of its menu writes the row back, upon which the
 * status calls its listeners. Most tests read the menu without opening it; the last one opens it
 * with a real press and takes a picture.
 */
#include <gtest/gtest.h>

#include "app/editorbase/QuantizeComboBox.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

struct QuantizeCounter : ControlPanelStatus::QuantizationListener {
    void QuantizationChanged(ControlPanelStatus&) override { ++calls; }
    int calls = 0;
};

struct QuantizeWindow : TestWindow {
    explicit QuantizeWindow(bool dark = true) : TestWindow(300, 400, dark), box(status) {
        addAndMakeVisible(box);
        box.setBounds(20, 20, 90, 24);
        status.addListener(&counter);
        Pump();
    }
    ~QuantizeWindow() override {
        // A test that stops at a failed assertion can leave its menu open; it is closed here while
        // the box still exists.
        juce::PopupMenu::dismissAllActiveMenus();
        Pump();
        // The counter is destroyed before the status, so it has to be taken off the list first.
        status.removeListener(&counter);
    }
    ControlPanelStatus status;
    QuantizeComboBox box;
    QuantizeCounter counter;
};

}  // namespace

TEST(QuantizeComboBox, ShowsTheRowAndTripletsWithATrailingBlank) {
    QuantizeWindow window;
    EXPECT_EQ(window.box.GetText(), "1/16");
    window.status.SetQuantize(6);
    // Rows count from 0, so 6 is the seventh, the triplet eighth. The box shortens its text where
    // the menu writes the word out.
    EXPECT_EQ(window.box.GetText(), "1/8 T ");
    EXPECT_EQ(window.box.getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "1/8 T ");
}

TEST(QuantizeComboBox, MenuListsTheTenRowsWithTheCurrentTicked) {
    QuantizeWindow window;
    window.status.SetQuantize(6);
    const juce::PopupMenu menu = window.box.BuildMenu();
    juce::StringArray texts;
    int ticked = 0;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        texts.add(it.getItem().text);
        if (it.getItem().isTicked) ticked = it.getItem().itemID;
    }
    EXPECT_EQ(texts.joinIntoString(","),
              "1/1,1/2,1/2(Triplet),1/4,1/4(Triplet),1/8,1/8(Triplet),1/16,1/16(Triplet),1/32");
    // Item ids are the row plus one, as JUCE keeps id 0 for a menu closed without a choice.
    EXPECT_EQ(ticked, 7);
}

TEST(QuantizeComboBox, ChoosingAnItemSetsTheGridAndTheTickedOneAgainCallsNoListener) {
    QuantizeWindow window;
    const juce::PopupMenu menu = window.box.BuildMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        // Item 8 is row 7, the 1/16 that a new status starts with, so choosing it changes nothing
        // and no listener may be called.
        if (it.getItem().itemID == 8) it.getItem().action();
    }
    EXPECT_EQ(window.counter.calls, 0);
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        if (it.getItem().itemID == 10) it.getItem().action();
    }
    EXPECT_EQ(window.counter.calls, 1);
    // Item 10 is the 1/32 grid: a whole note of 3840 ticks divided by 32.
    EXPECT_EQ(window.status.QuantizeTicks(), 120);
}

TEST(QuantizeComboBox, LeftPressOpensTheMenuAndARightPressDoesNot) {
    for (const bool dark : {true, false}) {
        QuantizeWindow window(dark);
        window.MouseMove(window.box);
        juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        // The event goes straight to the box, so the right button is tested without moving the
        // state of the real mouse source.
        window.box.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, right,
                                              0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &window.box, &window.box,
                                              juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(),
                                              1, false));
        // A menu would open with a delay. After the wait, false from the dismissal means that none
        // was open.
        TestWindow::Pump(100);
        EXPECT_EQ(juce::PopupMenu::dismissAllActiveMenus(), false);

        window.MouseDown(window.box);
        window.MouseUp(window.box);
        ASSERT_TRUE(TestWindow::PumpUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
        TestWindow::Pump(100);
        // The open menu over the box: a picture of the whole display.
        auto* menuWindow = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        ASSERT_NE(menuWindow, nullptr);
        // As large as the window; the menu is drawn at its screen offset from the window's corner.
        juce::Image shot(juce::Image::RGB, 300, 400, true);
        {
            juce::Graphics g(shot);
            g.drawImageAt(window.Snapshot(), 0, 0);
            const auto at = menuWindow->getScreenPosition() - window.getScreenPosition();
            g.drawImageAt(menuWindow->createComponentSnapshot(menuWindow->getLocalBounds()), at.x, at.y);
        }
        SaveScreenshot(shot, juce::String("quantize_menu_") + (dark ? "dark" : "light"));
        // True proves that the menu stayed open after the button was released.
        EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
        TestWindow::Pump();
    }
}

}  // namespace cantelo
