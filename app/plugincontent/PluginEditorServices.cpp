/*
 * Sets up what a plug-in editor window needs around its content and takes it down again in a safe
 * order. The constructor installs look and translations, then registers the commands, and builds
 * the key map store and shortcut blocker on the command manager's key mappings. The destructor
 * detaches from the editor what it refers to by plain pointer before destroying it. The static
 * functions link a content to the web service for update checks.
 */
#include "app/plugincontent/PluginEditorServices.h"

#include "app/common/AppVersion.h"
#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/look/ColorAdjustmentFilter.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginKeyMapStore.h"
#include "app/translations/Translations.h"
#include "app/webservice/FermataApiClient.h"
#include "app/webservice/ServiceAnswers.h"
#include "app/widgets/ApplicationShortcutBlocker.h"

namespace cantelo {

namespace {

// The uint8 type selects the 0 to 255 form of withAlpha: 51 / 255 is an opacity of 20 percent.
constexpr juce::uint8 kUnfocusedShadeAlpha = 51;

}  // namespace

PluginEditorServices::PluginEditorServices(juce::Component& editorWindow, juce::ApplicationCommandTarget& target,
                                           std::function<PluginContent*()> shownContent)
    : editor(editorWindow) {
    PluginEditorLook::Install(*look);
    Translations::InstallTranslations(Config::GetInstance().GetDisplayLanguage());
    // Registering gives the commands their default keys, so it comes before the key map store
    // receives the mappings.
    commandManager.registerAllCommandsForTarget(&target);
    // The editor is the manager's only target, found even while the host's window has the focus.
    commandManager.setFirstCommandTarget(&target);
    keyMapStore = std::make_unique<PluginKeyMapStore>(*commandManager.getKeyMappings());
    shortcutBlocker = PluginContent::MakeShortcutBlocker(*commandManager.getKeyMappings(), std::move(shownContent));
    editor.addKeyListener(shortcutBlocker.get());
    tooltipWindow->setMillisecondsBeforeTipAppears(0);
    colourFilter = std::make_unique<ColorAdjustmentFilter>();
}

PluginEditorServices::~PluginEditorServices() {
    // A component keeps only a plain pointer to its effect, so the effect is taken off before the
    // filter is destroyed.
    editor.setComponentEffect(nullptr);
    keyMapStore.reset();
    commandManager.setFirstCommandTarget(nullptr);
    // The editor does not own its key listeners; the blocker must be off the list before it is
    // deleted.
    editor.removeKeyListener(shortcutBlocker.get());
    shortcutBlocker.reset();
    colourFilter.reset();
}

void PluginEditorServices::ApplyColorAdjustment() {
    if (colourFilter != nullptr) colourFilter->ApplyUserSettings(editor);
}

void PluginEditorServices::FollowSettings() {
    Translations::InstallTranslations(Config::GetInstance().GetDisplayLanguage());
    // The look is shared by the editors of the process, so the new colour mode reaches them too.
    // No look-and-feel change is sent from here.
    look->SetColourMode(LookAndFeel_NW::IsDarkColourMode(Config::GetInstance().GetColorMode()));
    ApplyColorAdjustment();
}

bool PluginEditorServices::QueryNewerVersion(FermataApiClient& client, juce::String& version) {
    version.clear();
    if (client.FetchLatestEditorInfo(version) != kServiceSuccess) return false;
    // An equal version is not an update. The version text stays filled in even when the answer is
    // false.
    return CompareVersionStrings(version, kApplicationVersion) > 0;
}

// The requests keep the client with them: an update check may still run when the editor
// closes.
void PluginEditorServices::ConnectUpdateCheck(PluginContent& content, std::shared_ptr<FermataApiClient> apiClient) {
    content.onQueryLatestVersion = [apiClient](juce::String& version) { return QueryNewerVersion(*apiClient, version); };
    content.onDownloadInstaller = [apiClient](const juce::File& folder) {
        return apiClient->DownloadEditorUpdate(folder);
    };
}

void PluginEditorServices::PaintUnfocusedShade(juce::Graphics& g) {
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // With no focused component the pointer is null, isParentOf answers false, and the shade is
    // painted.
    if (focused == &editor || editor.isParentOf(focused)) return;
    g.fillAll(editor.findColour(juce::ToggleButton::tickDisabledColourId).withAlpha(kUnfocusedShadeAlpha));
}

}  // namespace cantelo
