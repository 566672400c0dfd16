#include "app/plugincontent/PluginContent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/document/EditToolTable.h"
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
#include "app/plugincontent/PluginContentLayout.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/webservice/NewsList.h"
#include "app/webservice/WholeDownload.h"
#include "app/widgets/LoadingSpinnerComponent.h"
#include "app/widgets/ProgressComponent.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace {

constexpr const char* kNewsEngineType = "NWSinger";

}  // namespace

PluginContent::PluginContent(IHostPlaybackRequests* host, IAudioProcessor& owner,
                             SpeakerDataDownloadManager& downloads, Singer& singer, PluginStatus& status,
                             juce::ApplicationCommandManager& commandManager, bool hostTempo, bool sync,
                             const std::vector<SpeakerInformation_V2>& speakerList,
                             juce::SharedResourcePointer<Clipboard> sharedClipboard,
                             juce::MidiKeyboardState& keyboardState)
    : AbstractPanelController(commandManager, singer, status),
      hostPlayback(host),
      processor(owner),
      downloadManager(downloads),
      hostTempoAvailable(hostTempo),
      tempoSync(sync),
      clipboard(sharedClipboard) {
    VoiceCatalogue catalogue;
    catalogue.speakers = speakerList;
    voiceBox = std::make_unique<SpeakerSelectionBox>(*this, speakerList,
                                                     FindVoiceInformation(catalogue, singer.GetVoiceInformation()),
                                                     juce::Font("Arial", kVoiceBoxFontHeight, juce::Font::plain));
    speakers = speakerList;

    controlPanel = std::make_unique<plugincontent::ControlPanel>(hostPlayback, singer, status, GetControlPanelStatus(),
                                                                 commandManager, *this);
    mainPanel = std::make_unique<MainPanel>(singer, status, GetControlPanelStatus(), commandManager, *this,
                                            keyboardState, hostTempoAvailable, tempoSync);
    statusBar = std::make_unique<StatusBar>();
    loadingSpinner = std::make_unique<LoadingSpinnerComponent>();
    dialogPanel = std::make_unique<DialogBasePanel>();
    adjustToolBar = std::make_unique<AdjustToolBar>(GetControlPanelStatus(), commandManager);
    simplifiedAdjustToolBar =
        std::make_unique<SimplifiedAdjustToolBar>(GetControlPanelStatus(), commandManager, EditToolDescriptors);
    menuButton = std::make_unique<MenuButton>("menu button");
    newsList = std::make_unique<NewsList>(Config::GetInstance().GetNewsUserName(),
                                          Config::GetInstance().GetNewsPassword());
    lyricEditor = ContentSelectionPanels::MakeLyricEditor(singer);
    globalParameterPanel = std::make_unique<GlobalParameterPanel>(singer);
    propertyPanel = std::make_unique<ObjectPropertyPanel>();
    progress = std::make_unique<ProgressComponent>();

    addAndMakeVisible(*controlPanel);
    addAndMakeVisible(*voiceBox);
    ApplyCurrentVoice(singer.GetVoiceInformation());
    addAndMakeVisible(*mainPanel);
    addAndMakeVisible(*statusBar);
    addChildComponent(*loadingSpinner);
    loadingSpinner->setVisible(singer.IsVoiceCheckRunning());
    addChildComponent(*dialogPanel);
    GetControlPanelStatus().englishLyricAutoSplit =
        DefaultSettings::GetInstance().GetBool(DefaultSettings::AutoSplitEnglishLyrics);

    GetControlPanelStatus().addListener(static_cast<ControlPanelStatus::QuantizationListener*>(controlPanel.get()));
    GetControlPanelStatus().addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(controlPanel.get()));
    singer.voiceListeners.add(this);
    singer.GetScore().addChangeListener(controlPanel.get());
    controlPanel->SetFreezeButtonState(singer.GetFreezeState() == FreezeState::kFrozen);
    controlPanel->SetTempoFollowsHost(IsHostTempoFollowed());
    controlPanel->onTempoChanged = [this](juce::ValueTree mark) { CheckRecommendedTempo(mark); };
    commandManager.addListener(this);
    singer.GetScore().addChangeListener(this);
    singer.GetUndoManager().addChangeListener(this);

    panelButtons.Build(*this, *mainPanel, [this](int button) { PanelButtonClicked(button); });
    menuButton->onClick = [this] { ShowMenu(); };
    addAndMakeVisible(*menuButton);

    newsButton = std::make_unique<NewsInfoButton>();
    newsButton->setName("NewsInfoButton");
    newsButton->onClick = [this] { ShowNewsInfo(); };
    addAndMakeVisible(*newsButton);
    FetchNews();

    addAndMakeVisible(*adjustToolBar);
    addChildComponent(*simplifiedAdjustToolBar);
    addAndMakeVisible(*lyricEditor);
    SelectionPanels().Connect(*this, *this);
    globalParameterPanel->setWantsKeyboardFocus(false);
    addAndMakeVisible(*globalParameterPanel);
    if (auto* parameters = globalParameterPanel->GetContent())
        parameters->SetGlobalInterpolationRatio(singer.GetEmotionList());
    addAndMakeVisible(*propertyPanel);

    UpdateRecordingState();
    UpdatePanelButtonTooltips();
    addChildComponent(*progress);
    ResumeProgress();
    if (!singer.IsEditable()) ShowNoVoiceLoaded();
    startTimer(FocusTimer, kFocusIntervalMs);
}

PluginContent::~PluginContent() {
    stopTimer(ProgressTimer);
    stopTimer(FocusTimer);
    stopTimer(InstallerTimer);
    stopTimer(PositionTimer);
    SelectionPanels().Disconnect(*this, *this);
    GetSinger().GetUndoManager().removeChangeListener(this);
    GetSinger().GetScore().removeChangeListener(this);
    GetCommandManager().removeListener(this);
    GetSinger().GetScore().removeChangeListener(controlPanel.get());
    GetSinger().voiceListeners.remove(this);
    GetControlPanelStatus().removeListener(static_cast<ControlPanelStatus::QuantizationListener*>(controlPanel.get()));
    GetControlPanelStatus().removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(controlPanel.get()));
    if (auto* question = updateQuestion.getComponent()) delete question;
    if (auto* box = newsBox.getComponent()) delete box;
    // A download that ended whole before it was handled keeps its file; any other is deleted.
    if (installerDownload != nullptr && IsWholeDownload(*installerDownload)) installerDownload.reset();
    DropInstallerDownload();
    progress.reset();
    propertyPanel.reset();
    globalParameterPanel.reset();
    lyricEditor.reset();
    newsList.reset();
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
    masterReference.clear();
}

// Off the message thread, so that a slow or missing network never holds up the editor;
// the result is taken in only while the content lives.
void PluginContent::FetchNews() {
    Config& config = Config::GetInstance();
    auto fetched = std::make_shared<NewsList>(config.GetNewsUserName(), config.GetNewsPassword());
    const juce::String baseUrl = config.GetApiBaseURL();
    const juce::WeakReference<PluginContent> self(this);
    newsRequests.Run([fetched, baseUrl, self]() -> std::function<void()> {
        fetched->FetchNews(baseUrl, kNewsEngineType);
        return [fetched, self] {
            if (self == nullptr) return;
            self->newsList = std::make_unique<NewsList>(*fetched);
            juce::Array<int> read;
            for (const int id : Config::GetInstance().GetAlreadyReadNewsList()) read.add(id);
            self->newsButton->SetHasNewArrivals(self->newsList->HasNewArrivals(read));
        };
    });
}

void PluginContent::PanelButtonClicked(int button) {
    const bool lane = panelButtons.FollowClick(button, *mainPanel, GetCommandManager());
    LayoutContent();
    if (lane) PanelStatusChanged();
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

void PluginContent::LayoutContent() {
    PluginContentLayout::Input input;
    input.width = getWidth();
    input.height = getHeight();
    input.statusBarHeight = PluginContentLayout::StatusBarHeight(getHeight());
    input.numAdjustTabs = adjustToolBar->getNumTabs();
    input.hasNewsButton = newsButton != nullptr;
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
    adjustToolBar->setVisible(layout.fullAdjustBar);
    simplifiedAdjustToolBar->setVisible(!layout.fullAdjustBar);
    (layout.fullAdjustBar ? static_cast<juce::Component&>(*adjustToolBar) : *simplifiedAdjustToolBar)
        .setBounds(layout.adjustBar);
    juce::Component* side[] = {globalParameterPanel.get(), lyricEditor.get(), propertyPanel.get()};
    for (size_t i = 0; i < PluginContentLayout::kNumSidePanels; ++i) {
        side[i]->setVisible(input.sideShown[i]);
        if (input.sideShown[i]) side[i]->setBounds(layout.sidePanels[i]);
    }
    mainPanel->setBounds(layout.mainPanel);
}

void PluginContent::StoreGUIStatus(juce::ValueTree& state) {
    controlPanel->StoreStatus(state);
    adjustToolBar->StoreStatus(state);
    mainPanel->StoreStatus(state);
    panelButtons.Store(state);
}

void PluginContent::RestoreGUIStatus(const juce::ValueTree& state) {
    controlPanel->RestoreStatus(state);
    adjustToolBar->RestoreStatus(state);
    panelButtons.Restore(state, {LyricButton, GlobalParameterButton, PropertyButton, TempoButton, BeatButton, KeyButton,
                                 DynamicsButton});
    mainPanel->RestoreStatus(state);
}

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

void PluginContent::SetSpeakerList(const std::vector<SpeakerInformation_V2>& list) {
    if (&list != &speakers) speakers = list;
    RefreshSpeakerList();
}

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
    options.grid = config.GetNeedToQuantize() ? static_cast<double>(controls.QuantizeTicks()) : IMidiRecorder::kUnquantizedGrid;
    options.transferTempo = controls.recordTempo;
    options.transferNotes = controls.recordNote;
    options.keyRelativeLyrics = config.GetAdjustLyrics();
    options.lyric = config.GetInitialLyric();
    midiRecorder->StartMidiRecording(options);
    UpdateRecordingState();
}

void PluginContent::TransferRecordedMidi() {
    if (midiRecorder == nullptr) return;
    midiRecorder->TransferRecordedMidi();
    UpdateRecordingState();
    repaint();
}

void PluginContent::PanelStatusChanged() {
    if (onGUIStatusChanged) onGUIStatusChanged();
}

void PluginContent::PlayPositionRequested(double seconds) {
    GetPluginStatus().SetPosition(seconds);
    postCommandMessage(2);
    if (hostPlayback != nullptr) hostPlayback->RequestSetPlaybackPosition(seconds);
}

void PluginContent::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &GetSinger().GetScore()) {
        SelectionPanels().ScoreChanged();
    } else if (source == &GetSinger().GetUndoManager()) {
        grabKeyboardFocus();
        PanelStatusChanged();
        GetCommandManager().commandStatusChanged();
    }
}

ContentSelectionPanels PluginContent::SelectionPanels() {
    return {GetSinger(), GetControlPanelStatus(), *mainPanel, *lyricEditor, *propertyPanel, voiceData};
}

void PluginContent::ShowDialog(juce::Component* dialog) {
    dialogPanel->SetContent(dialog, true);
    ShowDialogPanel();
}

void PluginContent::ShowDialogPanel() {
    dialogPanel->setAlwaysOnTop(true);
    dialogPanel->setBounds(getLocalBounds());
    dialogPanel->setVisible(true);
    dialogPanel->toFront(false);
}

void PluginContent::CloseDialogPanel() {
    dialogPanel->Close();
}
