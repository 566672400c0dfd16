#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "app/plugincontent/PluginEditorLook.h"

namespace cantelo {

class ApplicationShortcutBlocker;
class ColorAdjustmentFilter;
class FermataApiClient;
class PluginContent;
class PluginKeyMapStore;

// What every plug-in editor window holds around the content it shows: the shared
// look-and-feel (installed with the settings' font and colour mode) and tooltip window,
// the translations of the display language, the command manager with the plug-in
// command table of the editor's target and the key map file, the key listener that
// keeps commands from a dialog or a freezing track, and the colour filter.
class PluginEditorServices {
public:
    // Registers the target's commands; shownContent names the content keys are for.
    PluginEditorServices(juce::Component& editor, juce::ApplicationCommandTarget& target,
                         std::function<PluginContent*()> shownContent);
    ~PluginEditorServices();

    juce::ApplicationCommandManager& GetCommandManager() { return commandManager; }
    PluginLookAndFeel& GetLook() { return *look; }
    ColorAdjustmentFilter& GetColourFilter() { return *colourFilter; }
    // The settings' colour adjustment on the editor's picture.
    void ApplyColorAdjustment();
    // The display language and colour mode of the settings again, after a look change.
    void FollowSettings();
    // Dims the editor while neither it nor anything in it has the keyboard focus.
    void PaintUnfocusedShade(juce::Graphics& g);

    // The content's question for a newer editor version and its installer download, over
    // the web-service client (asked off the message thread too: the client locks itself
    // and outlives the content, which waits for its requests when it goes).
    static void ConnectUpdateCheck(PluginContent& content, std::shared_ptr<FermataApiClient> client);
    // True with the offered version when the service offers one newer than this program.
    static bool QueryNewerVersion(FermataApiClient& client, juce::String& version);

private:
    juce::Component& editor;
    juce::ApplicationCommandManager commandManager;
    juce::SharedResourcePointer<juce::TooltipWindow> tooltipWindow;
    juce::SharedResourcePointer<PluginLookAndFeel> look;
    std::unique_ptr<PluginKeyMapStore> keyMapStore;
    std::unique_ptr<ApplicationShortcutBlocker> shortcutBlocker;
    std::unique_ptr<ColorAdjustmentFilter> colourFilter;
};

}  // namespace cantelo
