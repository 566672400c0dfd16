#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/editorbase/EditToolBar.h"
#include "app/editorbase/QuantizeComboBox.h"
#include "app/editorstate/ControlPanelStatus.h"

class AbstractPanelController;
class PluginStatus;
class Singer;

// The narrow column at the side of the host's song editor: the tempo, time signature
// and tuning pitch at the play position, the quantize grid, the edit tools and the
// button of the lyric-language pop-up. The tempo can be typed in place while stopped;
// a double click on the beat opens its time-signature popup, one on the tuning the
// tuning-pitch command. The owner registers the panel with the score and with the
// quantize status, and keeps its part of the editor state through Store/RestoreStatus.
class SingerControlPanel : public juce::Component,
                           public juce::ChangeListener,
                           public ControlPanelStatus::QuantizationListener {
public:
    static constexpr int kRoomyBoxHeight = 138;
    static constexpr int kCompactBoxHeight = 99;

    SingerControlPanel(Singer& singer, PluginStatus& pluginStatus, ControlPanelStatus& status,
                       juce::ApplicationCommandManager& commandManager, AbstractPanelController& owner);
    ~SingerControlPanel() override;

    void UpdateTempoAndBeat();
    void UpdateTuningPitch();
    // The tempo can be typed only while the track is stopped.
    void UpdateTempoEditable();
    void SetCurrentTool(int tool);
    void StoreStatus(juce::ValueTree& parent) const;
    void RestoreStatus(const juce::ValueTree& parent);
    // The control-panel status as the editor state keeps it, for any column that shows it.
    static void StoreStatusOf(const ControlPanelStatus& status, juce::ValueTree& parent);
    static void RestoreStatusOf(ControlPanelStatus& status, const juce::ValueTree& parent);

    // Called with the changed tempo mark after a typed tempo was taken.
    std::function<void(juce::ValueTree)> onTempoChanged;

    bool IsTall() const;
    bool IsRoomy() const;
    juce::Label& GetTempoText() { return tempoText; }
    juce::Label& GetBeatText() { return beatText; }
    juce::Label& GetTuningText() { return tuningText; }
    juce::Label& GetHeading(int section);
    QuantizeComboBox& GetQuantizeBox() { return quantizeBox; }
    EditToolBar& GetEditToolBar() { return editToolBar; }
    juce::DrawableButton& GetLanguageButton() { return languageButton; }
    juce::CallOutBox* GetLanguageCallOut() const { return languageCallOut.getComponent(); }

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void QuantizationChanged(ControlPanelStatus& status) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void lookAndFeelChanged() override;

private:
    void CommitTempoText();
    void OpenTimeSignaturePopup();
    void OpenLanguageSettings();
    // The tick of the play position, when the position has a time.
    bool GetPlayTick(int& tick) const;

    Singer& singer;
    PluginStatus& pluginStatus;
    ControlPanelStatus& status;
    juce::ApplicationCommandManager& commandManager;
    AbstractPanelController& owner;

    QuantizeComboBox quantizeBox;
    juce::Label tempoLabel, beatLabel, tuningLabel, quantizationLabel;
    juce::Label tempoText, beatText, tuningText;
    EditToolBar editToolBar;
    juce::DrawableButton languageButton;
    juce::Component::SafePointer<juce::CallOutBox> languageCallOut;
};
