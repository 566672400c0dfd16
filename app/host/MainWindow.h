#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/host/QueuedInputWake.h"
#include "app/look/ColorAdjustmentFilter.h"
#include "app/widgets/ApplicationShortcutBlocker.h"

namespace cantelo {

class MainComponent;

// The host program's only top-level window: the main component as its content, its
// size and place kept between runs (window_state), and the colour adjustment of the
// saturation, brightness and contrast settings laid over everything it shows.
class MainWindow : public juce::DocumentWindow,
                   public juce::ApplicationCommandTarget,
                   public juce::MenuBarModel,
                   private juce::ChangeListener {
public:
    static constexpr int kMinimumWidth = 720;
    static constexpr int kMaximumSize = 32768;
    // The transport bar, the track view's and the editor's minimum heights together.
    static constexpr int kMinimumContentHeight = 487;

    MainWindow(const juce::String& name, const juce::String& projectPath,
               juce::ApplicationCommandManager& commandManager);
    MainWindow(const juce::String& name, const juce::String& projectPath,
               juce::ApplicationCommandManager& commandManager, std::unique_ptr<MainComponent> content);
    ~MainWindow() override;

    // Whether the program starts with the default project for this command-line path.
    static bool StartsWithNewProject(const juce::String& projectPath);

    void RestoreWindowState(const juce::String& state);
    void ApplyColorAdjustment();
    ColorAdjustmentFilter* GetColorAdjustmentFilter() { return colourFilter.get(); }
    const QueuedInputWake* GetQueuedInputWake() const { return inputWake.get(); }
    MainComponent* GetMainComponent();
    // The save question before the program quits: false when it must keep running.
    bool MayQuit();

    // The program's one command target: every command of the table, each invocation
    // handed to the main component.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    // The menu bar: the main component's menus; the recent files' items are handled here.
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    // The user's key bindings: read once the commands are registered, written on every
    // change.
    static juce::File KeyMapLocation();
    void LoadKeyMap();

    void closeButtonPressed() override;
    void lookAndFeelChanged() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void SetUp(std::unique_ptr<MainComponent> content, const juce::String& projectPath);

    juce::ApplicationCommandManager& commandManager;
    std::unique_ptr<ColorAdjustmentFilter> colourFilter;
    std::unique_ptr<ApplicationShortcutBlocker> shortcutBlocker;
    std::unique_ptr<QueuedInputWake> inputWake;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};

}  // namespace cantelo
