/*
 * Passes the export dialog request to PluginDialogs, moving the action in and returning its
 * component.
 */
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginDialogs.h"

namespace cantelo {

ExportSettingComponent& PluginContent::ShowExportDialog(
    std::function<void(const juce::File&, bool, int)> exportAction) {
    return dialogs->ShowExport(std::move(exportAction));
}

}  // namespace cantelo
