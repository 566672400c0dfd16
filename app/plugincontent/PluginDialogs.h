#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

class ExportSettingComponent;
class PluginContent;

// The dialogs a plug-in content shows in its dialog layer for editing the song and for
// the WAV export: the measures to insert or delete at the play position, the tuning
// pitch, and the export settings. Each closes the layer when it is answered. The
// content owns it.
class PluginDialogs {
public:
    explicit PluginDialogs(PluginContent& content);
    ~PluginDialogs();

    // Inserts or deletes the measures at the play position.
    bool EditMeasures(bool insert, int count);
    void ShowMeasures(bool insert);
    void ShowTuningPitch();
    // Its export button hands the target, the timing-file choice and the bit depth to
    // the action.
    ExportSettingComponent& ShowExport(std::function<void(const juce::File&, bool, int)> exportAction);

private:
    PluginContent& content;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginDialogs)
    JUCE_DECLARE_NON_COPYABLE(PluginDialogs)
};

}  // namespace cantelo
