#include "app/editor/SingerPluginContent.h"

// The measures and tuning-pitch dialogs are not in the tree yet: until they are, the
// commands that open them (26, 98, 55) do nothing.
juce::DialogWindow* SingerPluginContent::LaunchDialog(juce::DialogWindow::LaunchOptions& options) {
    juce::DialogWindow* dialog = options.launchAsync();
    openDialog = dialog;
    return dialog;
}

void SingerPluginContent::OpenMeasuresDialog(bool) {}

void SingerPluginContent::OpenTuningPitchDialog() {}

TuningPitchContent* SingerPluginContent::GetTuningPitchContent() const {
    return nullptr;
}
