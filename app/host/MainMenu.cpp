/*
 * Turns a menu index into a popup menu and carries the choices made in it to the rest of the host.
 * Items take three routes: command items go through the command manager to its target, items with
 * a lambda act directly, and recent files carry a number that OpenRecentFile turns back into a
 * list entry. OpenRecentFile and OpenBackup put the save question before they replace the project.
 * The dialogs open through Launch; the preferences dialog shows a component that the menu object
 * owns, so the dialog must go before its component does.
 */
#include "app/host/MainMenu.h"

#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/host/HostCommandIDs.h"
#include "app/host/MainComponent.h"
#include "app/host/MainWindow.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/widgets/SharedComponentEffect.h"
#include "app/widgets/SystemInfoComponent.h"
#include "app/widgets/VersionInfoContent.h"

namespace cantelo {

namespace {

// An empty address opens nothing, so a Help item whose setting has no value simply has no effect.
void OpenAddress(const juce::String& address) {
    if (address.isNotEmpty()) juce::URL(address).launchInDefaultBrowser();
}

}  // namespace

MainMenu::MainMenu(MainComponent& component, juce::ApplicationCommandManager& commands)
    : chooseBackup([](const juce::File& folder) {
          // Blocks until the user answers; a cancel gives a default File, which OpenBackup takes
          // as no choice.
          juce::FileChooser chooser(TRANS("Open Backup"), folder, juce::String("*") + ProjectFile::kExtension);
          return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
      }),
      owner(component),
      commandManager(commands) {}

// The order must match the case numbers in GetMenu: Transport is the third name, so its menu is
// case 2.
juce::StringArray MainMenu::GetMenuBarNames() {
    return {TRANS("File"), TRANS("Edit"), TRANS("Transport"), TRANS("Help")};
}

juce::PopupMenu MainMenu::GetMenu(int index) {
    juce::PopupMenu menu;
    switch (index) {
        case 0: menu = FileMenu(); break;
        case 1: menu = EditMenu(); break;
        case 2: menu = TransportMenu(); break;
        case 3: menu = HelpMenu(); break;
        default: return {};
    }
    // Needs the finished menu, since it rewrites items already added. It does not descend into
    // submenus; those hold exports and recent files, which have no command keys.
    if (auto* mappings = commandManager.getKeyMappings()) NameKeys(menu, *mappings);
    return menu;
}

// The framework lists every key of a command after its item, joined by commas, in a
// column too narrow for two: "spacebar, media play" showed as "spacebar,". An item shows
// its first key with a name, as menus do; a ticked item's blank text is kept.
void MainMenu::NameKeys(juce::PopupMenu& menu, const juce::KeyPressMappingSet& mappings) {
    for (juce::PopupMenu::MenuItemIterator items(menu); items.next();) {
        juce::PopupMenu::Item& item = items.getItem();
        // Skips items that are not commands, separators, and the ticked items that
        // AddTickedCommand gave a single space.
        if (item.commandManager == nullptr || item.itemID == 0 || item.shortcutKeyDescription == " ") continue;
        // Stays empty when no key of the command has a name; unlike the single space, an empty
        // text does not stop the menu's own key lookup.
        item.shortcutKeyDescription = {};
        for (const juce::KeyPress& key : mappings.getKeyPressesAssignedToCommand(item.itemID)) {
            const juce::String name = key.getTextDescriptionWithIcons();
            if (name.trim().isEmpty()) continue;
            // A lone ASCII character is easily overlooked, so "L" becomes "shortcut: 'L'". Longer
            // names such as "ctrl + S" and one-character icons outside ASCII are shown as they
            // are.
            item.shortcutKeyDescription = name.length() == 1 && name[0] < 128 ? "shortcut: '" + name + "'" : name;
            break;
        }
    }
}

// The dots are added after translation, so the translation table needs just the plain command
// name. For an unregistered id the framework adds no item.
void MainMenu::AddCommand(juce::PopupMenu& menu, juce::CommandID id, bool ellipsis) {
    const juce::ApplicationCommandInfo* info = commandManager.getCommandForID(id);
    const juce::String name = info != nullptr ? TRANS(info->shortName) : juce::String();
    menu.addCommandItem(&commandManager, id, name + (ellipsis ? "..." : ""));
}

// A ticked item shows the tick it is given and no key.
void MainMenu::AddTickedCommand(juce::PopupMenu& menu, juce::CommandID id, bool ticked) {
    const juce::ApplicationCommandInfo* registered = commandManager.getCommandForID(id);
    if (registered == nullptr) {
        AddCommand(menu, id);
        return;
    }
    // Works on a copy because getTargetForCommand overwrites it with the target's current state,
    // while the registered entry keeps supplying the name.
    juce::ApplicationCommandInfo info(*registered);
    juce::ApplicationCommandTarget* target = commandManager.getTargetForCommand(id, info);
    juce::PopupMenu::Item item(TRANS(registered->shortName));
    item.itemID = id;
    item.commandManager = &commandManager;
    // Enabled takes both a target that accepts the command now and a state without the disabled
    // flag.
    item.isEnabled = target != nullptr && (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    item.isTicked = ticked;
    // A blank key text keeps the menu from looking the command's keys up.
    item.shortcutKeyDescription = " ";
    menu.addItem(std::move(item));
}

juce::PopupMenu MainMenu::FileMenu() {
    namespace Id = HostCommandIDs;
    juce::PopupMenu menu;
    AddCommand(menu, Id::NewProject);
    AddCommand(menu, Id::Open, true);
    menu.addSeparator();
    menu.addItem(TRANS("Open Backup") + "...", [this] { OpenBackup(); });
    menu.addSeparator();
    AddCommand(menu, Id::Save);
    AddCommand(menu, Id::SaveAs, true);
    menu.addSeparator();
    menu.addItem(TRANS("Import") + "...", [this] { owner.GetImports().ImportFile(); });
    menu.addSubMenu(TRANS("Export"), ExportMenu());
    menu.addSeparator();
    juce::PopupMenu recent;
    const juce::StringArray files = owner.GetProject().GetRecentFiles().getAllFilenames();
    // Entry i gets the number 257 + i, so the third file has 259; OpenRecentFile subtracts the
    // same constant.
    for (int i = 0; i < files.size(); ++i) recent.addItem(kFirstRecentItem + i, files[i]);
    menu.addSubMenu(TRANS("Open Recent"), recent);
    menu.addSeparator();
    // Goes through the application's quit request, as the window's close button does, so both ways
    // out behave alike.
    menu.addItem(TRANS("Quit"), [] {
        if (auto* application = juce::JUCEApplicationBase::getInstance()) application->systemRequestedQuit();
    });
    return menu;
}

// Every export item is disabled while a song track lacks its voice or lyric analyser.
juce::PopupMenu MainMenu::ExportMenu() {
    ExportLaunchers& exports = owner.GetExports();
    // Read once for the whole submenu: the items keep this state until the menu is built again.
    const bool enabled = owner.GetAudioController().HaveAllSongTracksVoice();
    juce::PopupMenu menu;
    menu.addItem(TRANS("Audio Mixdown") + "...", enabled, false, [&exports] { exports.ExportWAVFile(); });
    menu.addSeparator();
    // The format names are shown as written.
    menu.addItem("QSP...", enabled, false, [&exports] { exports.ExportQSP(); });
    menu.addItem("MIDI...", enabled, false, [&exports] { exports.ExportMIDI(); });
    menu.addItem("nwmsln...", enabled, false, [&exports] { exports.ExportNwmsln(); });
    menu.addSeparator();
    menu.addItem("nwsprj...", enabled, false, [&exports] { exports.ExportNwsprj(); });
    menu.addItem("QSPT...", enabled, false, [&exports] { exports.ExportQSPT(); });
    menu.addItem("MusicXML...", enabled, false, [&exports] { exports.ExportMusicXML(); });
    menu.addItem("WAV...", enabled, false, [&exports] { exports.ExportWAVFilePerTrack(); });
    return menu;
}

juce::PopupMenu MainMenu::EditMenu() {
    namespace Std = juce::StandardApplicationCommandIDs;
    juce::UndoManager& undo = owner.GetAudioController().GetUndoManager();
    juce::PopupMenu menu;
    // The description of the pending undo step is itself looked up in the translation table, so a
    // new undoable action needs its name there to appear translated.
    menu.addCommandItem(&commandManager, Std::undo, TRANS("Undo") + " " + TRANS(undo.getUndoDescription()));
    menu.addCommandItem(&commandManager, Std::redo, TRANS("Redo") + " " + TRANS(undo.getRedoDescription()));
    menu.addSeparator();
    for (const juce::CommandID id : {Std::cut, Std::copy, Std::paste, Std::del, Std::selectAll}) AddCommand(menu, id);
    menu.addSeparator();
    menu.addItem(TRANS("Preferences"), [this] { ShowPreferences(); });
    return menu;
}

juce::PopupMenu MainMenu::TransportMenu() {
    namespace Id = HostCommandIDs;
    juce::PopupMenu menu;
    menu.addCommandItem(&commandManager, Id::Play, TRANS("Play") + "/" + TRANS("Stop"));
    AddCommand(menu, Id::Stop);
    // The tick comes straight from the setting, and Loop's from the play head, not from the
    // command's own ticked flag.
    AddTickedCommand(menu, Id::ReturnToStartPosition, Config::GetInstance().GetReturnToStartPosition());
    menu.addSeparator();
    AddTickedCommand(menu, Id::Loop, owner.GetAudioController().GetPlayHead().IsLooping());
    menu.addSeparator();
    AddCommand(menu, Id::ReturnToZero);
    return menu;
}

juce::PopupMenu MainMenu::HelpMenu() {
    juce::PopupMenu menu;
    // False marks a check the user asked for, as opposed to the quiet one at start-up.
    menu.addItem(TRANS("Check for Update"), [this] { owner.CheckForUpdate(false); });
    menu.addSeparator();
    // The address is read from the settings on the click, not when the menu is built.
    menu.addItem(TRANS("View Manual"), [] { OpenAddress(Config::GetInstance().GetManualURL()); });
    menu.addItem(TRANS("Terms of Use"), [] { OpenAddress(Config::GetInstance().GetTermsOfUseURL()); });
    menu.addItem(TRANS("Privacy Policy"), [] { OpenAddress(Config::GetInstance().GetPrivacyPolicyURL()); });
    menu.addItem(TRANS("System information"), [this] { ShowSystemInformation(); });
    menu.addItem(TRANS("Inquiry"), [] { OpenAddress(Config::GetInstance().GetInquiryURL()); });
    menu.addItem(TRANS("About Cantelo"), [this] { ShowAboutBox(); });
    return menu;
}

// The number is resolved against the list as it stands now: 259 gives index 2, and a number
// outside the list is ignored.
void MainMenu::OpenRecentFile(int itemId) {
    juce::RecentlyOpenedFilesList& recent = owner.GetProject().GetRecentFiles();
    const int index = itemId - kFirstRecentItem;
    if (index < 0 || index >= recent.getNumFiles()) return;
    const juce::File file = recent.getFile(index);
    // Checked before the save question, so the user is not asked to save for a file that cannot be
    // opened.
    if (!file.existsAsFile()) {
        recent.removeFile(file);
        owner.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("File does not exist."), 0);
        return;
    }
    // A refusal leaves the current project open and untouched.
    if (!owner.GetProject().ConfirmSaveBeforeQuit()) return;
    owner.GetProject().OpenProjectFile(file.getFullPathName());
}

void MainMenu::OpenBackup() {
    const juce::File folder = Config::GetInstance().GetBackupDirectory();
    // Without a configured backup folder there is nothing to choose from.
    if (folder == juce::File()) return;
    if (folder.existsAsFile()) {
        // A file of the user's stands where the folder belongs: it is left alone.
        owner.ShowStatusMessage(StatusBar::Kind::Failure,
                                TRANS("Failed to open the backup folder: a file has its name."), 0);
        return;
    }
    // Also succeeds when the folder already exists, so the chooser has a real folder to start in
    // even before the first backup.
    if (!folder.createDirectory().wasOk()) return;
    if (!owner.GetProject().ConfirmSaveBeforeQuit()) return;
    // An unset chooser counts as a cancel.
    const juce::File chosen = chooseBackup ? chooseBackup(folder) : juce::File();
    if (chosen == juce::File() || !chosen.existsAsFile()) return;
    const ValueTreeReadResult read = ProjectFile::Read(chosen);
    // Reading comes before applying, so an unreadable backup leaves the current project as it is.
    if (!read.Succeeded()) return;
    // Hands over the content alone, without the backup's path.
    owner.GetProject().ApplyTree(read.tree);
}

// The dialog must go while its component still exists; the preferences member is destroyed only
// after this body.
MainMenu::~MainMenu() { ClosePreferencesDialog(); }

void MainMenu::Launch(juce::DialogWindow::LaunchOptions& options) {
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    // A safe pointer, because the dialog deletes itself when dismissed; the pointer then reads
    // null. Each launch replaces the previous one.
    activeDialog = options.launchAsync();
    if (activeDialog == nullptr) return;
    // Skipped when the main component does not sit in a MainWindow, as there is then no window to
    // share an effect with.
    if (auto* window = owner.findParentComponentOfClass<MainWindow>()) ShareComponentEffect(*activeDialog, *window);
}

void MainMenu::ShowAboutBox() {
    const juce::String text = juce::String(ProjectFile::kApplicationName) + " Version " + kApplicationVersion +
                              "\n" + TRANS("A singing voice synthesiser") + "\n" +
                              TRANS("Third-party software notices are listed below.");
    auto content = std::make_unique<VersionInfoContent>(
        text, Config::GetInstance().GetThirdPartyNoticeDirectory().getFullPathName());
    // The dialog takes its size from its content and cannot be resized, so the size has to be set
    // before the launch.
    content->setSize(kAboutWidth, kAboutHeight);
    juce::DialogWindow::LaunchOptions options;
    // From here on the dialog owns the content and deletes it with itself.
    options.content.setOwned(content.release());
    options.dialogTitle = TRANS("Version information");
    options.dialogBackgroundColour = juce::Colours::lightgrey;
    options.componentToCentreAround = &owner;
    Launch(options);
}

void MainMenu::ShowSystemInformation() {
    juce::DialogWindow::LaunchOptions options;
    SystemInfoComponent::FillDialogOptions(
        options, new SystemInfoComponent(false, {}, {}, owner.GetVoiceCatalogue().speakers),
        owner.getTopLevelComponent());
    // Set after FillDialogOptions so that nothing filled in there replaces this colour.
    options.dialogBackgroundColour = juce::Colours::lightgrey;
    Launch(options);
}

void MainMenu::ClosePreferencesDialog() {
    if (auto* dialog = preferencesDialog.getComponent()) {
        // Takes the component out first, so the dialog is deleted without it; the preferences
        // member remains its owner.
        dialog->setContentNonOwned(nullptr, false);
        delete dialog;
    }
}

void MainMenu::ShowPreferences(int page) {
    // Must come before the assignment below, which destroys the previous component while an open
    // dialog would still be showing it.
    ClosePreferencesDialog();
    preferences =
        std::make_unique<PreferenceComponent>(owner, owner.GetDeviceManager(), *commandManager.getKeyMappings());
    // Page 0 and pages past the last tab leave the component on its initial tab; with four tabs, 3
    // is the highest page that switches.
    if (page > 0 && page < preferences->getNumTabs()) preferences->setCurrentTabIndex(page);
    juce::DialogWindow::LaunchOptions options;
    // Not owned by the dialog, so GetPreferences still returns the component after the dialog has
    // closed.
    options.content.setNonOwned(preferences.get());
    options.dialogTitle = TRANS("Preferences");
    options.componentToCentreAround = &owner;
    options.dialogBackgroundColour = owner.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    Launch(options);
    // Kept apart from activeDialog, which the next About or system information dialog overwrites.
    preferencesDialog = activeDialog;
}

}  // namespace cantelo
