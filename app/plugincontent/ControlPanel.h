#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "app/songview/SongControlColumn.h"

namespace cantelo {

class EditToolBar;
class IHostPlaybackRequests;
class PlayControlPanel;
class PluginContent;
class PluginStatus;
class QuantizeComboBox;
class Singer;

namespace plugincontent {

class RecordSettingsButton;
class TransferButton;

// The plug-in song editor's tool column: undo and redo, the play position, tempo, time
// signature and tuning pitch at the play position, the transport buttons, the quantize
// box, the edit tools, and the language and freeze buttons; in the instrument (whose
// status can record) also the Transfer button, which starts a MIDI recording and ends
// it with a transfer, and the transfer settings beside it. The tempo is typed in place
// (after a double click) while stopped and not following the host; a double click on
// the time signature opens its popup, one on the tuning the tuning-pitch command. The
// owner registers the column with the score and the control-panel status.
class ControlPanel : public SongControlColumn,
                     public ControlPanelStatus::DisplayPanelListener,
                     public juce::Button::Listener {
public:
    enum ReadOut { PositionReadOut = 0, TempoReadOut, BeatReadOut, TuningReadOut, kNumReadOuts };
    static constexpr int kUndoCommand = 0x1008;
    static constexpr int kRedoCommand = 0x1009;
    static constexpr int kTuningPitchCommand = 55;

    ControlPanel(IHostPlaybackRequests* hostPlayback, Singer& singer, PluginStatus& status,
                 ControlPanelStatus& controlStatus, juce::ApplicationCommandManager& commandManager,
                 PluginContent& content);
    ~ControlPanel() override;

    // The position, tempo and time signature at the play position; nothing changes
    // while the position has no time.
    void UpdateTimeDisplay();
    // Takes the stored status; the tool bar always shows the status's tool after it.
    void RestoreStatus(const juce::ValueTree& state) override;
    void UpdateEditableState();
    void SetTempoFollowsHost(bool follows) { tempoFollowsHost = follows; }
    bool GetTempoFollowsHost() const { return tempoFollowsHost; }
    void SetFreezeButtonState(bool on);
    void ApplyLookAndFeel();

    // The title of the question before a frozen track is unlocked.
    juce::String unlockTitle = "Cantelo Song ARA Plugin";

    juce::Label& GetReadOut(int readOut) { return *readOuts[static_cast<size_t>(readOut)]; }
    juce::Label& GetCaption(int readOut) { return *captions[static_cast<size_t>(readOut)]; }
    juce::Label& GetQuantizeCaption() { return *quantizeCaption; }
    juce::DrawableButton& GetUndoButton() { return *undoButton; }
    juce::DrawableButton& GetRedoButton() { return *redoButton; }
    juce::DrawableButton& GetFreezeButton() { return *freezeButton; }
    juce::DrawableButton& GetLanguageButton() override { return *languageButton; }
    QuantizeComboBox& GetQuantizeBox() override { return *quantizeBox; }
    PlayControlPanel& GetPlayControlPanel() { return *playControl; }
    EditToolBar& GetEditToolBar() override { return *editToolBar; }
    juce::CallOutBox* GetOpenPopup() const { return languagePopup.getComponent(); }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    // The transfer buttons work only while notes are edited (no parameter kind chosen).
    void DisplayPanelChanged(ControlPanelStatus& status) override;
    void buttonClicked(juce::Button* button) override;
    // The transfer-settings menu under the settings button; each item carries its action.
    void showTransferSettings();
    juce::PopupMenu BuildTransferSettingsMenu();

    // Null unless the status can record.
    TransferButton* GetTransferButton() { return transferButton.get(); }
    RecordSettingsButton* GetRecordSettingsButton() { return recordSettingsButton.get(); }

private:
    juce::Label& ShownTempo() override { return GetReadOut(TempoReadOut); }
    juce::Label& ShownBeat() override { return GetReadOut(BeatReadOut); }
    juce::Label& ShownTuning() override { return GetReadOut(TuningReadOut); }
    void RefreshTempoAndBeat() override { UpdateTimeDisplay(); }
    // Nothing opens while a recording runs.
    bool OpensOnDoubleClick() const override;
    void AskToUnlock(std::function<void(ControlPanel&, bool unlock)> answered);
    void EnableTransferRow();
    void TransferClicked();
    void StartRecordingOfUnfrozenTrack();
    void NotifyGUIStatus();

    PluginContent& content;
    std::unique_ptr<juce::DrawableButton> undoButton;
    std::unique_ptr<juce::DrawableButton> redoButton;
    std::unique_ptr<TransferButton> transferButton;
    std::unique_ptr<RecordSettingsButton> recordSettingsButton;
    std::unique_ptr<QuantizeComboBox> quantizeBox;
    std::array<std::unique_ptr<juce::Label>, kNumReadOuts> captions;
    std::unique_ptr<juce::Label> quantizeCaption;
    std::array<std::unique_ptr<juce::Label>, kNumReadOuts> readOuts;
    std::unique_ptr<PlayControlPanel> playControl;
    std::unique_ptr<EditToolBar> editToolBar;
    std::unique_ptr<juce::DrawableButton> freezeButton;
    std::unique_ptr<juce::DrawableButton> languageButton;
    bool tempoFollowsHost = false;
    const bool boundToHost;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ControlPanel)
};

}  // namespace plugincontent

}  // namespace cantelo
