#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

class AbstractPanelController;
class EditToolBar;
class PluginStatus;
class QuantizeComboBox;
class Singer;

// What the host's and the plug-ins' tool columns do alike: the tempo typed in place at
// the play position, the time-signature popup on the beat, the tuning pitch shown, the
// language popup, the current edit tool, the quantize status heard, and the column's
// part of the editor state. Each column owns its own widgets and lays them out; this
// part reaches them through the accessors below. The owner registers the column with
// the score; each column registers itself with the undo manager.
class SongControlColumn : public juce::Component,
                          public juce::ChangeListener,
                          public ControlPanelStatus::QuantizationListener {
public:
    SongControlColumn(Singer& singer, PluginStatus& pluginStatus, ControlPanelStatus& controlStatus,
                      juce::ApplicationCommandManager& commandManager, AbstractPanelController& owner);

    void UpdateTuningPitch();
    void SetCurrentTool(int tool);
    void StoreStatus(juce::ValueTree& parent) const;
    // Takes the stored status; the tool bar follows a stored tool.
    virtual void RestoreStatus(const juce::ValueTree& parent);
    // The control-panel status as the editor state keeps it, for any column that shows it.
    static void StoreStatusOf(const ControlPanelStatus& status, juce::ValueTree& parent);
    static void RestoreStatusOf(ControlPanelStatus& status, const juce::ValueTree& parent);

    virtual QuantizeComboBox& GetQuantizeBox() = 0;
    virtual EditToolBar& GetEditToolBar() = 0;
    virtual juce::DrawableButton& GetLanguageButton() = 0;

    // Called with the changed tempo mark after a typed tempo was taken.
    std::function<void(juce::ValueTree)> onTempoChanged;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void QuantizationChanged(ControlPanelStatus& status) override;
    // On the beat: the time-signature popup; on the tuning: the tuning-pitch command.
    void mouseDoubleClick(const juce::MouseEvent& e) override;

protected:
    virtual juce::Label& ShownTempo() = 0;
    virtual juce::Label& ShownBeat() = 0;
    virtual juce::Label& ShownTuning() = 0;
    // The tempo and time signature (and whatever else the column shows) at the play position.
    virtual void RefreshTempoAndBeat() = 0;
    // Whether a double click opens anything now.
    virtual bool OpensOnDoubleClick() const { return true; }

    void CommitTempoText();
    void OpenTimeSignaturePopup();
    // The language settings in a call-out box beside the button.
    void OpenLanguagePopup(bool consumeDismissalClicks);
    // The tick of the play position, when the position has a time.
    bool GetPlayTick(int& tick) const;

    Singer& singer;
    PluginStatus& pluginStatus;
    ControlPanelStatus& controlStatus;
    juce::ApplicationCommandManager& commandManager;
    AbstractPanelController& owner;
    juce::Component::SafePointer<juce::CallOutBox> languagePopup;
};

}  // namespace cantelo
