/*
 * Checks which context menu the note area builds for a point and the current selection, that a
 * chosen entry edits the notes, and that a real right click opens a menu on screen. Most checks
 * call BuildPopupMenu directly and inspect the returned menu, telling the menus apart by their
 * first item. Only the last part sends mouse events, paints the open menu into a screenshot and
 * closes it again. The test runs once in dark and once in light colours.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/pianoroll/NoteContextMenu.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"

namespace cantelo {

namespace {

// Lists the top level only, since the iterator does not enter submenus unless asked to. The items
// are copies and may outlive the menu.
std::vector<juce::PopupMenu::Item> ItemsOf(const juce::PopupMenu& menu) {
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) items.push_back(it.getItem());
    return items;
}

// The result points into the menu, so the menu must stay alive while it is used. Entries of a
// submenu are found only by searching that submenu, and a text that is not there gives nullptr.
const juce::PopupMenu::Item* Find(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == text) return &it.getItem();
    return nullptr;
}

// The open menu windows painted into a picture of the window where they opened.
bool PaintOpenMenus(juce::Component& window, juce::Image& picture) {
    bool any = false;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component* c = desktop.getComponent(i);
        // Menus open as desktop windows of their own, so each showing desktop component other than
        // the test window is taken for one.
        if (c == &window || !c->isShowing()) continue;
        juce::Graphics g(picture);
        // Subtracting the window's screen position turns the menu's screen position into one
        // inside the picture.
        g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds()), c->getScreenX() - window.getScreenX(),
                      c->getScreenY() - window.getScreenY());
        any = true;
    }
    return any;
}

}  // namespace

class NoteAreaMenu : public testing::TestWithParam<bool> {};

TEST_P(NoteAreaMenu, RightClicksOpenTheMenuOfWhatIsUnderThePointer) {
    NoteAreaWindow window(GetParam(), 8);
    NoteLabelSequence& area = *window.area;

    const juce::PopupMenu general = area.BuildPopupMenu({NoteAreaWindow::kWidth - 4.0f, 4.0f});
    EXPECT_EQ(ItemsOf(general).front().itemID, SongEditorCommandIDs::SelectionTool);
    EXPECT_EQ(ItemsOf(area.BuildPopupMenu(window.PhonemeRow(2))).front().itemID, SongEditorCommandIDs::SelectionTool)
        << "the row above a note gives the general menu";

    // The menu depends on the selection as well as the point, so it is cleared to get the menu for
    // one note. With notes 1 and 2 selected, the same kind of click gives the menu for several.
    area.GetSelection().ClearSelection();
    const juce::PopupMenu single = area.BuildPopupMenu(window.NoteCentre(2));
    EXPECT_EQ(ItemsOf(single).front().text, "Set slur start");

    area.GetSelection().SelectNotes(1, true);
    area.GetSelection().SelectNotes(2, true);
    const juce::PopupMenu several = area.BuildPopupMenu(window.NoteCentre(1));
    EXPECT_EQ(ItemsOf(several).front().itemID, SongEditorCommandIDs::SetSlur);

    // An articulation chosen from the menu reaches both selected notes as one step.
    const juce::PopupMenu* articulation = Find(several, "Articulation")->subMenu.get();
    ASSERT_NE(articulation, nullptr);
    // Runs the entry's callback directly, without showing the menu.
    Find(*articulation, "Accent")->action();
    window.Settle();
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(1)[ScoreIds::Accent]));
    EXPECT_TRUE(static_cast<bool>(window.Notes().GetEvent(2)[ScoreIds::Accent]));
    window.Undo().undo();
    window.Settle();
    // Undo has to remove the property altogether, not just set it to false, because the note had
    // none before.
    EXPECT_FALSE(window.Notes().GetEvent(1).hasProperty(ScoreIds::Accent));

    // A real right click over a selected note opens the menu beside the pointer.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    window.Move(window.NoteCentre(1));
    window.Down(window.NoteCentre(1), right);
    window.Up(window.NoteCentre(1), right);
    // Gives the menu time to appear before the picture is taken.
    NoteAreaWindow::Pump(200);
    juce::Image picture = window.Snapshot();
    EXPECT_TRUE(PaintOpenMenus(window, picture));
    NoteAreaWindow::SaveScreenshot(picture, GetParam() ? "note_area_menu_dark" : "note_area_menu_light");
    // Returns true only if a menu was active, which confirms that the click really opened one.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus());
    // Lets the menu finish closing before the window is destroyed and the other colour mode
    // starts.
    NoteAreaWindow::Pump(50);
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, NoteAreaMenu, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace cantelo
