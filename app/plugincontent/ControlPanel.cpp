/*
 * Builds and runs the song editor's control column, keeping its buttons and read-outs in step with
 * the play state, the score and the edit mode. Clicks arrive in buttonClicked and go on to the
 * PluginContent, which does the freezing and recording. Questions and menus are asynchronous, so
 * their answers come back through weak references to the panel. UpdateEditableState decides from
 * the play state what can be used, while EnableTransferRow also weighs the edit mode. The transfer
 * buttons exist only when the status can record, so code touching them checks for null.
 */
#include "app/plugincontent/ControlPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "app/document/Score.h"
#include "app/editorbase/EditToolBar.h"
#include "app/editorbase/QuantizeComboBox.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/plugincontent/ControlPanelLayout.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginIcons.h"
#include "app/plugincontent/RecordingButtons.h"
#include "app/common/Config.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"

namespace cantelo {

namespace plugincontent {

namespace {

constexpr float kCaptionFontHeight = 11.0f;
constexpr float kReadOutFontHeight = 18.0f;
// Shown when the tempo track leaves the value it is handed unchanged.
constexpr double kDefaultTempo = 120.0;
constexpr int kSecondsPerMinute = 60;
constexpr int kEdges = juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight;
// Shown as it stands in every language.
constexpr const char* kTransferText = "Transfer";

// In the order of ControlPanel::ReadOut.
const char* const kCaptionTexts[] = {"SECONDS", "TEMPO", "BEAT", "TUNING"};
// English translation keys, looked up in ApplyLookAndFeel so that the descriptions can follow a
// change of language.
const char* const kReadOutDescriptions[] = {"Playback Position", "Tempo", "Beat", "Tuning Pitch"};
const char* const kReadOutNames[] = {"position read-out", "tempo read-out", "beat read-out", "tuning read-out"};

juce::Font ArialFont(float height) {
    return juce::Font("Arial", height, juce::Font::plain);
}

std::unique_ptr<juce::Label> MakeLabel(float height, juce::Justification justification) {
    auto label = std::make_unique<juce::Label>();
    label->setFont(ArialFont(height));
    label->setJustificationType(justification);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setEditable(false);
    return label;
}

std::unique_ptr<juce::DrawableButton> MakeButton(const char* name) {
    auto button = std::make_unique<juce::DrawableButton>(name, juce::DrawableButton::ImageOnButtonBackground);
    button->setConnectedEdges(kEdges);
    return button;
}

}  // namespace

// The calls at the end use the children without null checks: UpdateTimeDisplay writes the
// read-outs, ApplyLookAndFeel dresses the icon buttons and UpdateEditableState reaches the play
// control. A new child that one of them touches must be created before them.
ControlPanel::ControlPanel(IHostPlaybackRequests* hostPlayback, Singer& singer_, PluginStatus& status,
                           ControlPanelStatus& controlStatus_, juce::ApplicationCommandManager& commandManager_,
                           PluginContent& owner)
    : SongControlColumn(singer_, status, controlStatus_, commandManager_, owner),
      content(owner),
      boundToHost(hostPlayback != nullptr) {
    undoButton = MakeButton("undo button");
    redoButton = MakeButton("redo button");
    for (auto& [button, command] : {std::pair{undoButton.get(), kUndoCommand}, std::pair{redoButton.get(), kRedoCommand}}) {
        addAndMakeVisible(*button);
        // The command manager now runs the command and decides whether the button is enabled; the
        // last argument has JUCE make the tooltip from the command's description and keys.
        button->setCommandToTrigger(&commandManager, command, true);
        // A click on undo or redo leaves the keyboard focus where it was.
        button->setWantsKeyboardFocus(false);
    }
    if (pluginStatus.CanRecord()) {
        transferButton = std::make_unique<TransferButton>("transfer button");
        addAndMakeVisible(*transferButton);
        transferButton->setButtonText(kTransferText);
        transferButton->addListener(this);
        transferButton->setConnectedEdges(kEdges);
        // JUCE flips the toggle before it calls the listeners, so buttonClicked sees the state the
        // user has just chosen.
        transferButton->setClickingTogglesState(true);
        transferButton->setToggleState(false, juce::dontSendNotification);
        recordSettingsButton = std::make_unique<RecordSettingsButton>("record settings button");
        addAndMakeVisible(*recordSettingsButton);
        recordSettingsButton->addListener(this);
        recordSettingsButton->setConnectedEdges(kEdges);
        DisplayPanelChanged(controlStatus);
    }

    quantizeBox = std::make_unique<QuantizeComboBox>(controlStatus);
    addAndMakeVisible(*quantizeBox);

    for (int i = 0; i < kNumReadOuts; ++i) {
        auto& caption = captions[static_cast<size_t>(i)];
        caption = MakeLabel(kCaptionFontHeight, juce::Justification::centredTop);
        caption->setText(kCaptionTexts[i], juce::dontSendNotification);
        addAndMakeVisible(*caption);
    }
    quantizeCaption = MakeLabel(kCaptionFontHeight, juce::Justification::centredTop);
    quantizeCaption->setText("QUANTIZE", juce::dontSendNotification);
    // Keeps the caption out of what screen readers see.
    quantizeCaption->setAccessible(false);
    addAndMakeVisible(*quantizeCaption);

    for (int i = 0; i < kNumReadOuts; ++i) {
        auto& readOut = readOuts[static_cast<size_t>(i)];
        readOut = MakeLabel(kReadOutFontHeight, juce::Justification::centred);
        readOut->setName(kReadOutNames[i]);
        addAndMakeVisible(*readOut);
    }
    // Runs for typed changes: UpdateTimeDisplay sets the label without notification, so refreshing
    // the tempo during playback does not commit it back to the score.
    GetReadOut(TempoReadOut).onTextChange = [this] { CommitTempoText(); };
    // The labels receive their own mouse events, so the panel has to listen in to notice double
    // clicks on them.
    GetReadOut(BeatReadOut).addMouseListener(this, false);
    GetReadOut(TuningReadOut).addMouseListener(this, false);

    playControl = std::make_unique<PlayControlPanel>(hostPlayback, pluginStatus, commandManager);
    addAndMakeVisible(*playControl);

    editToolBar = std::make_unique<EditToolBar>(commandManager);
    editToolBar->setName("edit tool bar");
    editToolBar->SetCurrentTool(controlStatus.editTool);
    addAndMakeVisible(*editToolBar);

    freezeButton = MakeButton("freeze button");
    addAndMakeVisible(*freezeButton);
    freezeButton->addListener(this);
    freezeButton->setClickingTogglesState(true);

    languageButton = MakeButton("language button");
    addAndMakeVisible(*languageButton);
    languageButton->onClick = [this] { OpenLanguagePopup(false); };

    UpdateTimeDisplay();
    ApplyLookAndFeel();
    singer.GetUndoManager().addChangeListener(this);
    UpdateTuningPitch();
    UpdateEditableState();
}

// Unhooks the panel from what may outlive it, the singer's undo manager and the command manager,
// before its children go.
ControlPanel::~ControlPanel() {
    singer.GetUndoManager().removeChangeListener(this);
    if (auto* popup = languagePopup.getComponent()) popup->dismiss();
    undoButton->setCommandToTrigger(nullptr, 0, false);
    redoButton->setCommandToTrigger(nullptr, 0, false);
    freezeButton->removeListener(this);
    if (transferButton != nullptr) transferButton->removeListener(this);
    if (recordSettingsButton != nullptr) recordSettingsButton->removeListener(this);
    GetReadOut(BeatReadOut).removeMouseListener(this);
    GetReadOut(TuningReadOut).removeMouseListener(this);
    // From here the weak references held by an open unlock question or settings menu give null, so
    // a late answer does nothing.
    masterReference.clear();
}

// Splits the time with floor: 75.25 s gives 1 minute, a rest of 15.25, then 15 seconds and 250 ms,
// shown as "001:15.250". Before zero, floor makes the minutes negative and keeps the rest from
// going below 0.
void ControlPanel::UpdateTimeDisplay() {
    const auto time = pluginStatus.GetPosition().getTimeInSeconds();
    if (!time.hasValue()) return;
    const double t = *time;
    const int minutes = static_cast<int>(std::floor(t / kSecondsPerMinute));
    const double rest = t - kSecondsPerMinute * static_cast<double>(minutes);
    const int seconds = static_cast<int>(std::floor(rest));
    // Cut off rather than rounded, so the value cannot reach 1000 and need a carry into the
    // seconds.
    const int milliseconds = static_cast<int>((rest - seconds) * 1000.0);
    GetReadOut(PositionReadOut)
        .setText(juce::String::formatted("%03d:%02d.%03d", minutes, seconds, milliseconds), juce::dontSendNotification);

    // Tempo and time signature come from the score, at the tick its tempo track gives for this
    // time. The values set beforehand, 120 and 4/4, stand if a track has nothing to put in their
    // place.
    const Score& score = singer.GetScore();
    const int tick = score.tempoTrack->SecondsToClock(t);
    double tempo = kDefaultTempo;
    score.tempoTrack->GetTempoAt(tick, tempo);
    GetReadOut(TempoReadOut).setText(juce::String(tempo, 2), juce::dontSendNotification);
    int beats = 4;
    int beatType = 4;
    score.timeSignatureTrack->GetTimeSignatureAt(tick, beats, beatType);
    GetReadOut(BeatReadOut)
        .setText(juce::String::formatted("%u/%u", static_cast<unsigned>(beats), static_cast<unsigned>(beatType)),
                 juce::dontSendNotification);
}

// Must run after each change of the play state, and after SetTempoFollowsHost, which only stores
// its flag and leaves the tempo label as it was.
void ControlPanel::UpdateEditableState() {
    const auto state = pluginStatus.GetPlayState();
    // The arguments are single click, double click and discarding on lost focus: a double click
    // opens the editor, and text typed before the focus moves away is kept.
    GetReadOut(TempoReadOut).setEditable(false, !tempoFollowsHost && state == PluginStatus::kStopped, false);
    const bool recording = state == PluginStatus::kRecording;
    freezeButton->setEnabled(!recording);
    languageButton->setEnabled(!recording);
    // Follows the play state without notification, because JUCE treats a notified toggle as a
    // click and TransferClicked would run.
    if (transferButton != nullptr) transferButton->setToggleState(recording, juce::dontSendNotification);
    EnableTransferRow();
    // A panel bound to a host keeps its transport usable throughout; without one, it is disabled
    // while playing or recording.
    playControl->setEnabled((state != PluginStatus::kPlaying && state != PluginStatus::kRecording) || boundToHost);
    commandManager.commandStatusChanged();
}

void ControlPanel::SetFreezeButtonState(bool on) {
    // Without notification, since a notified change would reach buttonClicked and freeze the track
    // or ask to unlock it.
    if (freezeButton != nullptr) freezeButton->setToggleState(on, juce::dontSendNotification);
}

bool ControlPanel::OpensOnDoubleClick() const {
    return pluginStatus.GetPlayState() != PluginStatus::kRecording;
}

void ControlPanel::DisplayPanelChanged(ControlPanelStatus&) {
    EnableTransferRow();
}

// Recordings start from note editing only, but a running one can always be ended, whatever
// mode was picked since; its settings stay fixed until it ends.
void ControlPanel::EnableTransferRow() {
    const bool editingNotes = controlStatus.GetEditMode() == ControlPanelStatus::Note;
    // Read afresh from the status instead of from the button's toggle, which the click has changed
    // before the recording starts or ends.
    const bool recording = pluginStatus.GetPlayState() == PluginStatus::kRecording;
    if (transferButton != nullptr) transferButton->setEnabled(editingNotes || recording);
    if (recordSettingsButton != nullptr) recordSettingsButton->setEnabled(editingNotes && !recording);
}

// Without recording both transfer pointers are null and match no clicked button, so their branches
// are passed over.
void ControlPanel::buttonClicked(juce::Button* button) {
    if (button == transferButton.get()) {
        TransferClicked();
        return;
    }
    if (button == recordSettingsButton.get()) {
        showTransferSettings();
        return;
    }
    if (button != freezeButton.get()) return;
    // On after the click means freeze at once. Off means the user wants to unfreeze, which is
    // asked first; a refusal turns the button on again, since the click has already turned it off.
    if (freezeButton->getToggleState()) {
        content.FreezeTrack();
        NotifyGUIStatus();
        return;
    }
    AskToUnlock([](ControlPanel& panel, bool unlock) {
        if (unlock)
            panel.content.UnfreezeTrack();
        else
            panel.SetFreezeButtonState(true);
        panel.NotifyGUIStatus();
    });
}

// The answer reaches a panel that still exists only.
void ControlPanel::AskToUnlock(std::function<void(ControlPanel&, bool unlock)> answered) {
    // With a callback given, the box returns at once and the answer comes later, when the panel
    // may be gone. Whatever depends on the answer belongs in answered, not after the call.
    const juce::WeakReference<ControlPanel> self(this);
    juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::NoIcon, unlockTitle, TRANS("Unlock the track?"), {},
                                       {}, this,
                                       juce::ModalCallbackFunction::create([self, answered](int answer) {
                                           // JUCE reports 1 for OK and 0 for Cancel, so dismissing
                                           // the question counts as a refusal.
                                           if (auto* panel = self.get()) answered(*panel, answer == 1);
                                       }));
}

// The click has toggled the button already: on starts a recording, off ends it.
void ControlPanel::TransferClicked() {
    if (transferButton == nullptr || recordSettingsButton == nullptr) return;
    // Off after the click: hand over what was recorded, then work out the buttons again, as the
    // play state may have changed.
    if (!transferButton->getToggleState()) {
        content.TransferRecordedMidi();
        EnableTransferRow();
        return;
    }
    // The freeze button's toggle stands for the track's frozen state here, so it has to be kept
    // true to it through SetFreezeButtonState.
    if (!freezeButton->getToggleState()) {
        // Locks the settings straight away, before a change of play state brings EnableTransferRow
        // round to it.
        recordSettingsButton->setEnabled(false);
        content.StartMidiRecording();
        return;
    }
    // A frozen track needs the user's consent first. On refusal the Transfer button goes back to
    // off, undoing the toggle of the click, and no recording starts.
    AskToUnlock([](ControlPanel& panel, bool unlock) {
        if (unlock)
            panel.StartRecordingOfUnfrozenTrack();
        else
            panel.transferButton->setToggleState(false, juce::dontSendNotification);
    });
}

// Runs once the user has agreed to unlock; the track is unfrozen before the recording begins.
void ControlPanel::StartRecordingOfUnfrozenTrack() {
    content.UnfreezeTrack();
    recordSettingsButton->setEnabled(false);
    content.StartMidiRecording();
}

// Ticks and enabled states are a snapshot taken when the menu is built, so it is built anew for
// each showing. While a recording runs the items are shown but cannot be chosen.
juce::PopupMenu ControlPanel::BuildTransferSettingsMenu() {
    const bool recording = pluginStatus.GetPlayState() == PluginStatus::kRecording;
    const bool quantizing = Config::GetInstance().GetNeedToQuantize();
    const juce::WeakReference<ControlPanel> self(this);
    // Makes the action for one on/off setting, named by a pointer to its member in
    // ControlPanelStatus. It flips the value found when the item is chosen, not the one the menu
    // showed, and looks the panel up first because the menu may outlast it.
    const auto invert = [self](bool ControlPanelStatus::*setting) {
        return [self, setting] {
            auto* panel = self.get();
            if (panel == nullptr) return;
            panel->controlStatus.*setting = !(panel->controlStatus.*setting);
            panel->NotifyGUIStatus();
        };
    };
    juce::PopupMenu menu;
    menu.addItem(TRANS("Note"), !recording, controlStatus.recordNote, invert(&ControlPanelStatus::recordNote));
    menu.addItem(TRANS("Tempo & Time Signature"), !recording, controlStatus.recordTempo,
                 invert(&ControlPanelStatus::recordTempo));
    menu.addSeparator();
    menu.addSectionHeader(TRANS("Option"));
    // Unlike the items above, this writes the opposite of the value the menu showed: built with
    // quantizing on, it stores off. The setting lives in the Config singleton, so the action needs
    // no panel and sends no status notice.
    menu.addItem(TRANS("Auto Quantize"), !recording, quantizing,
                 [quantizing] { Config::GetInstance().SetNeedToQuantize(!quantizing); });
    return menu;
}

void ControlPanel::showTransferSettings() {
    if (recordSettingsButton == nullptr) return;
    // Opens inside the plug-in editor when the panel sits in one, instead of as a desktop window
    // of its own; without an editor the parent is null and JUCE uses the desktop.
    BuildTransferSettingsMenu().showMenuAsync(
        juce::PopupMenu::Options()
            .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>())
            .withTargetComponent(recordSettingsButton.get()));
}

void ControlPanel::NotifyGUIStatus() {
    content.PanelStatusChanged();
}

// Renews both colours and translated texts, so it serves a change of look and one of language.
// Texts set elsewhere, such as the captions, are not touched.
void ControlPanel::ApplyLookAndFeel() {
    const juce::Colour icon = findColour(LookAndFeel_NW::Text);
    const juce::Colour background = findColour(LookAndFeel_NW::Background);
    PluginIcons::Apply(*undoButton, PluginIcons::Undo, icon, background);
    PluginIcons::Apply(*redoButton, PluginIcons::Redo, icon, background);
    PluginIcons::Apply(*freezeButton, PluginIcons::Freeze, icon, background);
    PluginIcons::Apply(*languageButton, PluginIcons::Language, icon, background);
    // Icon buttons carry no visible text, so the title is the name a screen reader announces.
    undoButton->setTitle(TRANS("Undo"));
    redoButton->setTitle(TRANS("Redo"));
    for (int i = 0; i < kNumReadOuts; ++i) GetReadOut(i).setDescription(juce::translate(kReadOutDescriptions[i]));
    GetReadOut(TuningReadOut).setTooltip(TRANS("Change Tuning Pitch"));
    freezeButton->setTooltip(TRANS("Freeze track") + "\n" + TRANS("By freezing a track, you can reduce CPU usage."));
    freezeButton->setTitle(TRANS("Freeze track"));
    languageButton->setTooltip(TRANS("Language Settings"));
    languageButton->setTitle(TRANS("Language Settings"));
    if (transferButton != nullptr) {
        transferButton->setColour(juce::TextButton::buttonColourId, background);
        transferButton->setTooltip(TRANS("Transfer MIDI") + "\n" +
                                   TRANS("The MIDI of the section to be played is sent to the plugin."));
        transferButton->setTitle(TRANS("Transfer MIDI"));
    }
    if (recordSettingsButton != nullptr) {
        PluginIcons::Apply(*recordSettingsButton, PluginIcons::Settings, icon, background);
        recordSettingsButton->setTooltip(TRANS("Transfer Settings"));
        recordSettingsButton->setTitle(TRANS("Transfer Settings"));
    }
}

void ControlPanel::lookAndFeelChanged() {
    ApplyLookAndFeel();
}

void ControlPanel::paint(juce::Graphics& g) {
    g.setColour(findColour(LookAndFeel_NW::FrameBackground));
    // Computes the layout from the same three inputs as resized, so the painted background stays
    // behind the read-outs without a stored rectangle to keep up to date.
    g.fillRect(ControlPanelLayout::Compute(getWidth(), getHeight(), pluginStatus.CanRecord()).readOutBackground);
}

// All positions come from ControlPanelLayout. A new child needs a rectangle there and a setBounds
// here, or it keeps its empty bounds and stays unseen.
void ControlPanel::resized() {
    const ControlPanelLayout layout = ControlPanelLayout::Compute(getWidth(), getHeight(), pluginStatus.CanRecord());
    undoButton->setBounds(layout.undo);
    redoButton->setBounds(layout.redo);
    for (int i = 0; i < kNumReadOuts; ++i) {
        // Captions the layout leaves out are hidden, not removed, and return when a later size has
        // room for them.
        GetCaption(i).setVisible(layout.captionsShown);
        GetCaption(i).setBounds(layout.captions[static_cast<size_t>(i)]);
        GetReadOut(i).setBounds(layout.readOuts[static_cast<size_t>(i)]);
    }
    quantizeCaption->setVisible(layout.captionsShown);
    quantizeCaption->setBounds(layout.quantizeCaption);
    quantizeBox->setBounds(layout.quantizeBox);
    playControl->setBounds(layout.playControl);
    editToolBar->setBounds(layout.editToolBar);
    freezeButton->setBounds(layout.freeze);
    languageButton->setBounds(layout.language);
    if (transferButton != nullptr) transferButton->setBounds(layout.transfer);
    if (recordSettingsButton != nullptr) recordSettingsButton->setBounds(layout.recordSettings);
}

void ControlPanel::RestoreStatus(const juce::ValueTree& state) {
    RestoreStatusOf(controlStatus, state);
    // The tool bar keeps its own current tool, so it is told the restored one directly.
    editToolBar->SetCurrentTool(controlStatus.editTool);
}

}  // namespace plugincontent

}  // namespace cantelo
