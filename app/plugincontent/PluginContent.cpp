/*
 * Builds the editor's panels, places them, passes state changes on to them and takes them down
 * again. The constructor makes helper objects first, then the panels, and wires them to the shared
 * status; the destructor undoes this by hand in a chosen order. In between, the layout is worked
 * out afresh from the window size and the button toggles. The tempo setters store their value
 * before telling the panels, because what the control panel hears is derived from two stored
 * flags. The recording state is not kept here but read from the plug-in status, so whoever changes
 * it calls UpdateRecordingState afterwards.
 */
#include "app/plugincontent/PluginContent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/songview/AdjustToolBar.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/news/NewsInfoButton.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/IHostPlaybackRequests.h"
#include "app/plugincontent/IMidiRecorder.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/PluginDialogs.h"
#include "app/plugincontent/PluginExports.h"
#include "app/plugincontent/PluginFileMenu.h"
#include "app/plugincontent/PluginImports.h"
#include "app/plugincontent/PluginNews.h"
#include "app/plugincontent/PluginUpdates.h"
#include "app/plugincontent/PluginVoiceChoice.h"
#include "app/plugincontent/TrackRenders.h"
#include "app/plugincontent/PluginContentLayout.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/LoadingSpinnerComponent.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

// The helpers in the initialiser list receive this object before any panel exists, so their
// constructors must not reach for one. The voice box, for its part, keeps to the voice choice made
// here, which therefore has to come first.
PluginContent::PluginContent(IHostPlaybackRequests* host, IAudioProcessor& owner,
                             SpeakerDataDownloadManager& downloads, Singer& singer, PluginStatus& status,
                             juce::ApplicationCommandManager& commandManager, bool hostTempo, bool sync,
                             const std::vector<SpeakerInformation_V2>& speakerList,
                             juce::SharedResourcePointer<Clipboard> sharedClipboard,
                             juce::MidiKeyboardState& keyboardState)
    : SongEditorContent(commandManager, singer, status),
      hostPlayback(host),
      processor(owner),
      downloadManager(downloads),
      voiceChoice(std::make_unique<PluginVoiceChoice>(*this, downloads)),
      dialogs(std::make_unique<PluginDialogs>(*this)),
      hostTempoAvailable(hostTempo),
      tempoSync(sync),
      clipboard(sharedClipboard),
      fileMenu(std::make_unique<PluginFileMenu>(*this, owner)),
      imports(std::make_unique<PluginImports>(*this, owner)),
      exports(std::make_unique<PluginExports>(*this, owner)),
      renders(std::make_unique<TrackRenders>(*this)),
      updates(std::make_unique<PluginUpdates>(*this)) {
    // The catalogue is a temporary wrapper that lets the singer's current voice be looked up in
    // the given list, so the box opens on that voice.
    VoiceCatalogue catalogue;
    catalogue.speakers = speakerList;
    voiceBox = std::make_unique<SpeakerSelectionBox>(*voiceChoice, speakerList,
                                                     FindVoiceInformation(catalogue, singer.GetVoiceInformation()),
                                                     juce::Font("Arial", kVoiceBoxFontHeight, juce::Font::plain));
    speakers = speakerList;

    controlPanel = std::make_unique<plugincontent::ControlPanel>(hostPlayback, singer, status, GetControlPanelStatus(),
                                                                 commandManager, *this);
    MakePanels(keyboardState, hostTempoAvailable, tempoSync);
    statusBar = std::make_unique<StatusBar>();
    dialogPanel = std::make_unique<DialogBasePanel>();
    menuButton = std::make_unique<MenuButton>("menu button");
    news = std::make_unique<PluginNews>(*this);
    progress = std::make_unique<ProgressComponent>();

    addAndMakeVisible(*controlPanel);
    addAndMakeVisible(*voiceBox);
    ApplyVoiceData(singer.GetVoiceInformation());
    addAndMakeVisible(*mainPanel);
    addAndMakeVisible(*statusBar);
    // Added hidden, then shown only if a voice check is already running when the content is built.
    addChildComponent(*loadingSpinner);
    loadingSpinner->setVisible(singer.IsVoiceCheckRunning());
    addChildComponent(*dialogPanel);

    Connect(*controlPanel);
    // The cast picks one listener base of the panel; the destructor uses the same cast, so the
    // pointer it removes equals the one added here.
    GetControlPanelStatus().addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(controlPanel.get()));
    controlPanel->SetFreezeButtonState(singer.GetFreezeState() == FreezeState::kFrozen);
    controlPanel->SetTempoFollowsHost(IsHostTempoFollowed());

    menuButton->onClick = [this] { ShowMenu(); };
    addAndMakeVisible(*menuButton);

    newsButton = std::make_unique<NewsInfoButton>();
    newsButton->setName("NewsInfoButton");
    newsButton->onClick = [this] { ShowNewsInfo(); };
    addAndMakeVisible(*newsButton);
    news->Fetch();

    globalParameterPanel->setWantsKeyboardFocus(false);
    AddToolBarsAndSidePanels();

    UpdateRecordingState();
    UpdatePanelButtonTooltips();
    // Added after the panels above, so it lies in front of them once shown; it stays hidden until
    // then.
    addChildComponent(*progress);
    renders->Resume();
    if (!singer.IsEditable()) ShowNoVoiceLoaded();
    // Only the focus timer starts here; the position timer is left stopped.
    startTimer(FocusTimer, kFocusIntervalMs);
}

// Renders go first, while the panels they may report to still exist, and the timers stop before
// anything a callback could touch is gone. The status listener is removed before the control panel
// is destroyed, or the status would keep a dangling pointer. The explicit resets matter because
// inherited panels such as the main panel would otherwise outlive this class's own members.
PluginContent::~PluginContent() {
    renders.reset();
    stopTimer(FocusTimer);
    stopTimer(PositionTimer);
    Disconnect();
    GetControlPanelStatus().removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(controlPanel.get()));
    updates.reset();
    progress.reset();
    propertyPanel.reset();
    globalParameterPanel.reset();
    lyricEditor.reset();
    news.reset();
    newsButton.reset();
    menuButton.reset();
    panelButtons.Reset();
    simplifiedAdjustToolBar.reset();
    adjustToolBar.reset();
    dialogPanel.reset();
    loadingSpinner.reset();
    statusBar.reset();
    mainPanel.reset();
    controlPanel.reset();
    voiceBox.reset();
    // Weak references to this content turn null here, so they still resolve during the resets
    // above.
    masterReference.clear();
}

void PluginContent::UpdatePanelButtonTooltips() {
    panelButtons.UpdateTooltips(GetCommandManager());
}

void PluginContent::lookAndFeelChanged() {
    UpdatePanelButtonTooltips();
}

void PluginContent::resized() {
    LayoutContent();
}

// Collects sizes and toggle states, lets PluginContentLayout compute the rectangles, then applies
// them. It needs every panel to exist, except the news button, which may be null.
void PluginContent::LayoutContent() {
    PluginContentLayout::Input input;
    input.width = getWidth();
    input.height = getHeight();
    input.statusBarHeight = PluginContentLayout::StatusBarHeight(getHeight());
    input.numAdjustTabs = adjustToolBar->getNumTabs();
    input.hasNewsButton = newsButton != nullptr;
    // The order global parameters, lyrics, properties must match the side array below, since both
    // are read with the same index.
    input.sideShown = {GetPanelButton(GlobalParameterButton).getToggleState(),
                       GetPanelButton(LyricButton).getToggleState(), GetPanelButton(PropertyButton).getToggleState()};
    const PluginContentLayout::Result layout = PluginContentLayout::Compute(input);

    progress->setBounds(layout.overlay);
    loadingSpinner->setBounds(layout.overlay);
    dialogPanel->setBounds(layout.overlay);
    statusBar->setBounds(layout.statusBar);
    voiceBox->setBounds(layout.voiceBox);
    controlPanel->setBounds(layout.controlPanel);
    menuButton->setBounds(layout.menuButton);
    if (newsButton != nullptr) newsButton->setBounds(layout.newsButton);
    using Bar = PluginContentLayout::BarButton;
    const std::pair<int, Bar> buttons[] = {
        {TempoButton, Bar::TempoBar},         {BeatButton, Bar::BeatBar},
        {KeyButton, Bar::KeyBar},             {DynamicsButton, Bar::DynamicsBar},
        {GlobalParameterButton, Bar::GlobalParameterBar}, {LyricButton, Bar::LyricBar},
        {PropertyButton, Bar::PropertyBar}};
    for (const auto& [button, place] : buttons) GetPanelButton(button).setBounds(layout.barButtons[place]);
    // Exactly one of the two adjust bars is visible, and only that one gets new bounds.
    adjustToolBar->setVisible(layout.fullAdjustBar);
    simplifiedAdjustToolBar->setVisible(!layout.fullAdjustBar);
    (layout.fullAdjustBar ? static_cast<juce::Component&>(*adjustToolBar) : *simplifiedAdjustToolBar)
        .setBounds(layout.adjustBar);
    juce::Component* side[] = {globalParameterPanel.get(), lyricEditor.get(), propertyPanel.get()};
    // A hidden side panel keeps its old bounds until a layout shows it again.
    for (size_t i = 0; i < PluginContentLayout::kNumSidePanels; ++i) {
        side[i]->setVisible(input.sideShown[i]);
        if (input.sideShown[i]) side[i]->setBounds(layout.sidePanels[i]);
    }
    mainPanel->setBounds(layout.mainPanel);
}

void PluginContent::RestoreGUIStatus(const juce::ValueTree& state) {
    RestoreGUIStatusInOrder(state, {LyricButton, GlobalParameterButton, PropertyButton, TempoButton, BeatButton,
                                    KeyButton, DynamicsButton});
}

// The mark panel hears the availability alone, the control panel the combination: available with
// sync off still means the host tempo is not followed.
void PluginContent::SetHostTempoAvailable(bool available) {
    hostTempoAvailable = available;
    mainPanel->GetMarkPanel().SetTempoSyncAvailable(available);
    controlPanel->SetTempoFollowsHost(IsHostTempoFollowed());
    mainPanel->RelayoutPanels();
}

void PluginContent::SetTempoSyncState(bool on) {
    tempoSync = on;
    mainPanel->GetMarkPanel().SetTempoSync(on);
    controlPanel->SetTempoFollowsHost(IsHostTempoFollowed());
    controlPanel->UpdateEditableState();
}

// A caller may pass the content's own list, as GetSpeakers returns it; the copy is then skipped
// but the box is still refreshed.
void PluginContent::SetSpeakerList(const std::vector<SpeakerInformation_V2>& list) {
    if (&list != &speakers) speakers = list;
    RefreshSpeakerList();
}

// The hint needs both an empty selection and a box that is really on screen.
void PluginContent::RefreshSpeakerList() {
    voiceBox->SetSpeakers(speakers);
    if (voiceBox->GetSelectedVoiceText().isEmpty() && voiceBox->isShowing()) voiceBox->ShowLoadHint();
}

void PluginContent::UpdateRecordingState() {
    const bool editable = GetPluginStatus().GetPlayState() != PluginStatus::kRecording;
    controlPanel->UpdateEditableState();
    voiceBox->setEnabled(editable);
    globalParameterPanel->SetEditable(editable);
    mainPanel->SetEditable(editable);
}

void PluginContent::StartMidiRecording() {
    if (midiRecorder == nullptr) return;
    Config& config = Config::GetInstance();
    const ControlPanelStatus& controls = GetControlPanelStatus();
    IMidiRecorder::Options options;
    // With quantizing on, the grid is the control panel's tick value; otherwise a special constant
    // tells the recorder to leave the notes unquantized.
    options.grid = config.GetNeedToQuantize() ? static_cast<double>(controls.QuantizeTicks()) : IMidiRecorder::kUnquantizedGrid;
    options.transferTempo = controls.recordTempo;
    options.transferNotes = controls.recordNote;
    options.keyRelativeLyrics = config.GetAdjustLyrics();
    options.lyric = config.GetInitialLyric();
    midiRecorder->StartMidiRecording(options);
    // Runs after the recorder has started, so the panels see the play state it leaves behind.
    UpdateRecordingState();
}

void PluginContent::TransferRecordedMidi() {
    if (midiRecorder == nullptr) return;
    midiRecorder->TransferRecordedMidi();
    UpdateRecordingState();
    repaint();
}

void PluginContent::PanelStatusChanged() {
    // The callback may be unset, and calling an empty std::function would throw.
    if (onGUIStatusChanged) onGUIStatusChanged();
}

// The position is stored before the message is posted. Posting is asynchronous, so the handler
// runs later and finds the new value; the host is asked last, if there is one.
void PluginContent::PlayPositionRequested(double seconds) {
    GetPluginStatus().SetPosition(seconds);
    postCommandMessage(2);
    if (hostPlayback != nullptr) hostPlayback->RequestSetPlaybackPosition(seconds);
}

void PluginContent::UndoHistoryChanged() {
    grabKeyboardFocus();
    SongEditorContent::UndoHistoryChanged();
}

void PluginContent::ShowDialog(juce::Component* dialog) {
    dialogPanel->SetContent(dialog, true);
    ShowDialogPanel();
}

// Sets the bounds itself, so the layer fits without waiting for a layout. It comes to the front
// without taking the keyboard focus, which the false argument declines.
void PluginContent::ShowDialogPanel() {
    dialogPanel->setAlwaysOnTop(true);
    dialogPanel->setBounds(getLocalBounds());
    dialogPanel->setVisible(true);
    dialogPanel->toFront(false);
}

void PluginContent::CloseDialogPanel() {
    dialogPanel->Close();
}

}  // namespace cantelo
