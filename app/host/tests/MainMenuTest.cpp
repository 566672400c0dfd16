/*
 * Drives the main menu through a complete HostWindow. Menus are requested by index and flattened
 * into plain records for comparison, while actions go through menuItemSelected or straight to
 * MainMenu's methods. Their effects are then read from the controller, the status bar, the window
 * title and the open dialogs. Each test builds its own window, but Config is one instance for the
 * whole process, so a setting changed here outlasts the window. Undo history is project state that
 * shows in the Edit menu, so it is cleared before that menu's resting state is checked.
 */
#include <gtest/gtest.h>

#include "app/host/HostCommandIDs.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

using namespace HostTesting;

namespace {

// Holds copies of an item's values, so they stay usable after the menu they came from is gone, as
// with the temporary menus passed to ItemsOf.
struct MenuItemSeen {
    juce::String text;
    int commandId;
    bool enabled, ticked, hasSubMenu;
    juce::String keyText;
};

// Lists the top level only, since the iterator does not enter submenus by default. Separators take
// a place in the result and count towards an index: in the Transport menu "---" is 3 and Loop is
// 4.
std::vector<MenuItemSeen> ItemsOf(const juce::PopupMenu& menu) {
    std::vector<MenuItemSeen> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        items.push_back({item.isSeparator ? juce::String("---") : item.text, item.itemID, item.isEnabled, item.isTicked,
                         item.subMenu != nullptr, item.shortcutKeyDescription});
    }
    return items;
}

juce::StringArray TextsOf(const juce::PopupMenu& menu) {
    juce::StringArray texts;
    for (const auto& item : ItemsOf(menu)) texts.add(item.text);
    return texts;
}

// The window's menus as the menu bar asks for them.
juce::PopupMenu Menu(HostWindow& host, int index) { return host.window->getMenuForIndex(index, {}); }

juce::File MenuTestFolder() {
    return ScratchFolder("menus");
}

}  // namespace

TEST(MainMenu, TheMenusListTheirItemsInOrderAndState) {
    HostWindow host;
    host.Controller().GetUndoManager().clearUndoHistory();
    EXPECT_EQ(host.window->getMenuBarNames(), juce::StringArray({"File", "Edit", "Transport", "Help"}));
    EXPECT_NE(host.window->getMenuBarComponent(), nullptr);

    EXPECT_EQ(TextsOf(Menu(host, 0)), juce::StringArray({"New Project", "Open...", "---", "Open Backup...", "---", "Save",
                                                         "Save As...", "---", "Import...", "Export", "---", "Open Recent", "---",
                                                         "Quit"}));
    // The export items share one state: off while a song track lacks its voice.
    const auto exportItems = [&host] {
        // The menu is kept in a local because the iterator and the submenu pointer refer into it;
        // the items are copied out before it goes.
        const juce::PopupMenu fileMenu = Menu(host, 0);
        for (juce::PopupMenu::MenuItemIterator it(fileMenu); it.next();)
            if (it.getItem().text == "Export" && it.getItem().subMenu != nullptr) return ItemsOf(*it.getItem().subMenu);
        return std::vector<MenuItemSeen>();
    };
    juce::StringArray exportTexts;
    for (const auto& item : exportItems()) exportTexts.add(item.text);
    EXPECT_EQ(exportTexts, juce::StringArray({"Audio Mixdown...", "---", "QSP...", "MIDI...", "nwmsln...", "---", "nwsprj...", "QSPT...",
                                              "MusicXML...", "WAV..."}));
    // The expected state is taken from the controller, so the check holds whether or not the new
    // project's tracks have voices.
    const bool voiced = host.Controller().HaveAllSongTracksVoice();
    for (const auto& item : exportItems()) EXPECT_TRUE(item.text == "---" || item.enabled == voiced) << item.text;
    // With no song track left, none can lack a voice, so the exports must be on.
    ASSERT_TRUE(host.Controller().DeleteTrack(0));
    for (const auto& item : exportItems()) EXPECT_TRUE(item.text == "---" || item.enabled) << item.text << " (no song track)";
    // Brings track 0 back for the rename further down. Clearing afterwards also drops the redo
    // step, so the Edit menu starts with neither.
    host.Controller().GetUndoManager().undo();
    host.Controller().GetUndoManager().clearUndoHistory();

    // A snapshot from before the rename; the state after it needs a fresh menu, taken as edited.
    const auto edit = ItemsOf(Menu(host, 1));
    // The action's name follows "Undo ", so an empty history leaves the trailing space and the
    // rename gives "Undo Change Track Name".
    EXPECT_EQ(TextsOf(Menu(host, 1)),
              juce::StringArray({"Undo ", "Redo ", "---", "Cut", "Copy", "Paste", "Delete", "Select All", "---",
                                 "Preferences"}));
    EXPECT_FALSE(edit[0].enabled) << "nothing to undo";
    host.Controller().SetTrackName(0, "Renamed");
    const auto edited = ItemsOf(Menu(host, 1));
    EXPECT_EQ(edited[0].text, "Undo Change Track Name");
    EXPECT_TRUE(edited[0].enabled);

    EXPECT_EQ(TextsOf(Menu(host, 2)),
              juce::StringArray({"Play/Stop", "Stop", "Return to Start Position when Stopped", "---", "Loop", "---",
                                 "Return to Zero"}));
    // Builds the menu anew on each call, so every check sees the current tick.
    const auto loopItem = [&host] { return ItemsOf(Menu(host, 2))[4]; };
    EXPECT_FALSE(loopItem().ticked);
    // The key text must be blank but not empty: " " passes, "" and "L" fail. JUCE fills an empty
    // description with the command's own key when it shows the item.
    EXPECT_TRUE(loopItem().keyText.isNotEmpty() && loopItem().keyText.trim().isEmpty())
        << "ticked items show no key although Loop has one";
    host.Controller().SetLoopRange({1.0, 2.0});
    host.Controller().TransportLoop(true, true);
    EXPECT_TRUE(loopItem().ticked);
    EXPECT_EQ(loopItem().commandId, HostCommandIDs::Loop);
    Config::GetInstance().SetReturnToStartPosition(true);
    EXPECT_TRUE(ItemsOf(Menu(host, 2))[2].ticked);
    // Also leaves the shared setting off for tests that run later in this process.
    Config::GetInstance().SetReturnToStartPosition(false);
    EXPECT_FALSE(ItemsOf(Menu(host, 2))[2].ticked);

    EXPECT_EQ(TextsOf(Menu(host, 3)), juce::StringArray({"Check for Update", "---", "View Manual", "Terms of Use", "Privacy Policy",
                                                         "System information", "Inquiry", "About Cantelo"}));
    // Index 4 is one past the four menu names and must give an empty menu, not a failure.
    EXPECT_TRUE(TextsOf(Menu(host, 4)).isEmpty());
}

TEST(MainMenu, ARecentFileThatIsGoneIsRemovedAndReported) {
    HostWindow host;
    const juce::File kept = MenuTestFolder().getChildFile("kept.nwsln");
    const juce::File gone = MenuTestFolder().getChildFile("gone.nwsln");
    // Only kept is written to disk; gone is just a path in the list.
    ProjectFile::WriteTreeAtomically(kept, host.Main().GetProject().GetProjectState());
    host.Main().GetProject().GetRecentFiles().clear();
    host.Main().GetProject().GetRecentFiles().addFile(kept);
    host.Main().GetProject().GetRecentFiles().addFile(gone);  // newest first: item 257
    host.Controller().GetUndoManager().clearUndoHistory();
    // Renamed after kept was saved, so the name "Current" tells the open project from the one in
    // the file.
    host.Controller().SetTrackName(0, "Current");
    host.Controller().GetUndoManager().clearUndoHistory();

    const juce::PopupMenu fileMenu = Menu(host, 0);
    // The true makes the iterator enter submenus, where the recent files are; the id range then
    // picks them out from the other items.
    juce::PopupMenu::MenuItemIterator it(fileMenu, true);
    juce::StringArray recent;
    while (it.next())
        if (it.getItem().itemID >= MainMenu::kFirstRecentItem && it.getItem().itemID < MainMenu::kFirstRecentItem + 10)
            recent.add(it.getItem().text);
    EXPECT_EQ(recent, juce::StringArray(gone.getFullPathName(), kept.getFullPathName()));

    // Picks gone, the first entry. It must leave the list while kept stays, and the open project
    // must remain untouched.
    host.window->menuItemSelected(MainMenu::kFirstRecentItem, 0);
    EXPECT_EQ(host.Main().GetStatusBar()->GetText(), "File does not exist.");
    EXPECT_EQ(host.Main().GetProject().GetRecentFiles().getAllFilenames(), juce::StringArray(kept.getFullPathName()));
    TrackInfo info;
    host.Controller().GetTrackInfo(0, info);
    EXPECT_EQ(info.name, "Current");
    EXPECT_EQ(host.window->getName(), "(New Project) - Cantelo");

    // The same id now means kept: the list went from gone, kept to kept alone, so the entry moved
    // up to the first place.
    host.window->menuItemSelected(MainMenu::kFirstRecentItem, 0);
    EXPECT_EQ(host.window->getName(), "kept - Cantelo");
}

TEST(MainMenu, OpenBackupKeepsAUsersFileWhereTheFolderBelongsAndOpensABackup) {
    HostWindow host;
    const juce::File folder = Config::GetInstance().GetBackupDirectory();
    folder.deleteRecursively();
    folder.getParentDirectory().createDirectory();
    // Puts an ordinary file at the folder's own path, so the folder cannot be created there
    // without destroying the file.
    ASSERT_TRUE(folder.replaceWithText("the user's own notes"));
    // Replaces the chooser so that no dialog waits for a user; an empty File means nothing was
    // picked.
    host.Main().GetMainMenu().chooseBackup = [](const juce::File&) { return juce::File(); };
    host.Main().GetMainMenu().OpenBackup();
    EXPECT_EQ(folder.loadFileAsString(), "the user's own notes");
    EXPECT_TRUE(host.Main().GetStatusBar()->GetText().startsWith("Failed to open the backup folder"));
    // Frees the path, so that createDirectory below can make the real folder.
    folder.deleteFile();

    // The name goes into the backup and NewProject then discards it from the open project, so
    // finding it again later proves that the backup was loaded.
    host.Controller().SetTrackName(0, "In the backup");
    const juce::File backup = folder.getChildFile("project_20260101120000.nwsln");
    folder.createDirectory();
    ProjectFile::WriteTreeAtomically(backup, host.Main().GetProject().GetProjectState());
    host.Controller().GetUndoManager().clearUndoHistory();
    host.Main().GetProject().NewProject();
    juce::File offered;
    host.Main().GetMainMenu().chooseBackup = [&](const juce::File& start) {
        // Records where the chooser would start, which must be the backup folder.
        offered = start;
        return backup;
    };
    host.Main().GetMainMenu().OpenBackup();
    EXPECT_EQ(offered, folder);
    TrackInfo info;
    host.Controller().GetTrackInfo(0, info);
    EXPECT_EQ(info.name, "In the backup");
    EXPECT_EQ(host.Main().GetProject().GetCurrentFile(), juce::File()) << "the backup is not the project's file";
    EXPECT_EQ(host.window->getName(), "(New Project) - Cantelo");
}

TEST(MainMenu, TheAboutBoxAndTheSystemInformationOpen) {
    HostWindow host;
    Pump(100);
    if (auto* bar = host.window->getMenuBarComponent()) {
        bar->repaint();
        Pump(50);
        SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                       "host_menu_bar");
        // The File menu opened from the bar, as the user sees it.
        if (auto* menuBar = dynamic_cast<juce::MenuBarComponent*>(bar)) {
            // The menu needs the display's focus to stay open, so it is taken before showMenu.
            ASSERT_TRUE(TakeDisplayFocus(*host.window));
            auto& desktop = juce::Desktop::getInstance();
            // The desktop keeps its components from back to front, so the last one is on top. Once
            // that is no longer the host window, the menu has appeared.
            const auto topmost = [&desktop] { return desktop.getComponent(desktop.getNumComponents() - 1); };
            menuBar->showMenu(0);
            // Taken as soon as the menu is up: without a window manager a late focus
            // change of the display can close it again.
            ASSERT_TRUE(PumpUntil([&] { return topmost() != host.window.get(); }));
            juce::Component* popup = topmost();
            SaveScreenshot(popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f), "host_file_menu");
            // Dismissed only after the snapshot, because popup belongs to the menu and may not be
            // used once it closes. The pump lets the closing finish before the next dialog opens.
            juce::PopupMenu::dismissAllActiveMenus();
            Pump(50);
        }
    }
    host.Main().GetMainMenu().ShowAboutBox();
    Pump(100);
    juce::DialogWindow* about = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getName(), "Version information");
    EXPECT_TRUE(about->isOnDesktop());
    // Measures the content, as the dialog itself may be wider by its border.
    EXPECT_EQ(about->getContentComponent()->getWidth(), MainMenu::kAboutWidth);
    SaveScreenshot(about->createComponentSnapshot(about->getLocalBounds(), true, 1.0f), "host_about_box");

    host.Main().GetMainMenu().ShowSystemInformation();
    Pump(100);
    juce::DialogWindow* system = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system, about) << "a newer dialog replaces the reference; the older stays open";
    EXPECT_EQ(system->getName(), "System information");
    SaveScreenshot(system->createComponentSnapshot(system->getLocalBounds(), true, 1.0f), "host_system_information");
    // The test deletes both dialogs itself. The menu now refers to the newer one, so the older is
    // reached through the pointer kept in about.
    delete system;
    delete about;
    // Lets messages still queued from the dialogs run while the host window exists.
    Pump(30);
}

}  // namespace cantelo
