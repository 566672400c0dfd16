#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

class MainComponent;
class PreferenceComponent;

// The main window's four menus (File, Edit, Transport, Help), built afresh on every
// opening so that states, undo texts and recent files are current, and the actions of
// their items that are not commands: the recent files, Open Backup, the About box and
// the system information.
class MainMenu {
public:
    static constexpr int kFirstRecentItem = 257;
    static constexpr int kAboutWidth = 300;
    static constexpr int kAboutHeight = 200;

    MainMenu(MainComponent& owner, juce::ApplicationCommandManager& commandManager);
    ~MainMenu();

    static juce::StringArray GetMenuBarNames();
    // Writes each command item's key text: its first key that has a name.
    static void NameKeys(juce::PopupMenu& menu, const juce::KeyPressMappingSet& mappings);
    juce::PopupMenu GetMenu(int index);

    // Opens recent entry itemId - 257; an entry whose file is gone is removed and
    // reported in the status bar.
    void OpenRecentFile(int itemId);
    // Asks for a backup in the backup folder and makes its content the project's.
    void OpenBackup();
    void ShowAboutBox();
    void ShowSystemInformation();
    // Opens the preferences dialog over a new preferences component, at the given page
    // (General unless told); a dialog still showing the previous component closes first.
    void ShowPreferences(int page = 0);
    PreferenceComponent* GetPreferences() const { return preferences.get(); }

    juce::DialogWindow* GetActiveDialog() const { return activeDialog.getComponent(); }
    // The backup to open, chosen in the given folder; a default File when cancelled.
    std::function<juce::File(const juce::File& folder)> chooseBackup;

private:
    juce::PopupMenu FileMenu();
    juce::PopupMenu ExportMenu();
    juce::PopupMenu EditMenu();
    juce::PopupMenu TransportMenu();
    juce::PopupMenu HelpMenu();
    void AddCommand(juce::PopupMenu& menu, juce::CommandID id, bool ellipsis = false);
    void AddTickedCommand(juce::PopupMenu& menu, juce::CommandID id, bool ticked);
    void Launch(juce::DialogWindow::LaunchOptions& options);
    void ClosePreferencesDialog();

    MainComponent& owner;
    juce::ApplicationCommandManager& commandManager;
    juce::Component::SafePointer<juce::DialogWindow> activeDialog;
    std::unique_ptr<PreferenceComponent> preferences;
    juce::Component::SafePointer<juce::DialogWindow> preferencesDialog;
};

}  // namespace cantelo
