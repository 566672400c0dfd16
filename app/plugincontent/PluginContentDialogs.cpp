#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/PluginContent.h"

ExportSettingComponent& PluginContent::ShowExportDialog(std::function<void(const juce::File&, bool, int)> exportAction) {
    auto* dialog = new ExportSettingComponent(TRANS("Export"));
    const juce::WeakReference<PluginContent> self(this);
    dialog->onCancel = [self] {
        if (self != nullptr) self->CloseDialogPanel();
    };
    dialog->onExport = [self, exportAction](const juce::File& file, bool timing, int bitDepth) {
        if (self == nullptr) return;
        self->CloseDialogPanel();
        if (exportAction) exportAction(file, timing, bitDepth);
    };
    ShowDialog(dialog);
    return *dialog;
}
