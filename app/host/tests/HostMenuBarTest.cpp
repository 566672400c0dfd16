#include <gtest/gtest.h>

#include "app/host/HostMenuBar.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

struct TwoMenus : juce::MenuBarModel {
    juce::StringArray getMenuBarNames() override { return {"File", "Help"}; }
    juce::PopupMenu getMenuForIndex(int, const juce::String&) override {
        juce::PopupMenu menu;
        menu.addItem(1, "Item");
        return menu;
    }
    void menuItemSelected(int, int) override {}
};

int OpenMenus() {
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

}  // namespace

// The window manager closes the menu that the press on a title opened, as its answer to
// the same press does: the bar opens it again, unless a key reached the window between
// the close and the bar's turn (the user pressed Escape straight after the click).
TEST(HostMenuBar, AMenuClosedOnItsOwnOpensAgainUnlessAKeyCameSince) {
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "a key since the close" : "no key since the close");
        TestWindow window(500, 200);
        TwoMenus model;
        HostMenuBar bar(&model);
        window.addAndMakeVisible(bar);
        bar.setBounds(0, 0, 500, 24);
        TestWindow::Pump();
        juce::Component& title = *bar.getChildComponent(0);
        juce::Desktop::setMousePosition(title.getScreenBounds().getCentre());
        window.MouseDown(title);
        ASSERT_TRUE(TestWindow::PumpUntil([] { return OpenMenus() == 1; }));

        juce::PopupMenu::dismissAllActiveMenus();
        if (keyed) window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        window.MouseUp(title);
        TestWindow::Pump(100);
        EXPECT_EQ(OpenMenus(), keyed ? 0 : 1);
        EXPECT_EQ(bar.GetReopenCount(), keyed ? 0 : 1);
        juce::PopupMenu::dismissAllActiveMenus();
        TestWindow::PumpUntil([] { return OpenMenus() == 0; });
    }
}

}  // namespace cantelo
