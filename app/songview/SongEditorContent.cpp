/*
 * Builds the panels shared by the song editors and passes events between them, the singer and the
 * control column. MakePanels has to run first, since the other steps dereference the panels;
 * Connect then stores the column and registers the listeners, and Disconnect takes those
 * registrations back while column and panels still exist. Selection, score and voice events go on
 * to a ContentSelectionPanels helper made for each call, with voiceData as the state kept between
 * calls. Storing and restoring the state hands one tree to the column, the adjust bar, the buttons
 * and the main panel in turn.
 */
#include "app/songview/SongEditorContent.h"

#include "app/common/DefaultSettings.h"
#include "app/document/EditToolTable.h"
#include "app/document/MarkTexts.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/editorstate/PluginStatus.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/singer/Singer.h"
#include "app/songview/AdjustToolBar.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/songview/SongControlColumn.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

SongEditorContent::SongEditorContent(juce::ApplicationCommandManager& commandManager, Singer& singer,
                                     PluginStatus& status)
    : AbstractPanelController(commandManager, singer, status) {}

// Defined here because the header only declares the panel classes, and deleting them through
// unique_ptr needs their full types.
SongEditorContent::~SongEditorContent() = default;

void SongEditorContent::MakePanels(juce::MidiKeyboardState& keyboardState, bool hostTempoAvailable, bool tempoSync) {
    Singer& singer = GetSinger();
    mainPanel = std::make_unique<MainPanel>(singer, GetPluginStatus(), GetControlPanelStatus(), GetCommandManager(),
                                            *this, keyboardState, hostTempoAvailable, tempoSync);
    loadingSpinner = std::make_unique<LoadingSpinnerComponent>();
    adjustToolBar = std::make_unique<AdjustToolBar>(GetControlPanelStatus(), GetCommandManager());
    // The narrow bar keeps a reference to this table of rows, not a copy, so the table has to
    // outlive the bar.
    simplifiedAdjustToolBar =
        std::make_unique<SimplifiedAdjustToolBar>(GetControlPanelStatus(), GetCommandManager(), EditToolDescriptors);
    lyricEditor = ContentSelectionPanels::MakeLyricEditor(singer);
    globalParameterPanel = std::make_unique<GlobalParameterPanel>(singer);
    propertyPanel = std::make_unique<ObjectPropertyPanel>();
}

void SongEditorContent::Connect(SongControlColumn& controlColumn) {
    // The column is not owned here. It has to stay alive until Disconnect has run, and the store
    // and restore methods use this pointer without a check.
    column = &controlColumn;
    Singer& singer = GetSinger();
    // The user's preference is the starting value. A state restored later replaces it if it holds
    // this setting.
    GetControlPanelStatus().englishLyricAutoSplit =
        DefaultSettings::GetInstance().GetBool(DefaultSettings::AutoSplitEnglishLyrics);
    // The status has more than one kind of listener, and the cast names the one meant. Disconnect
    // uses the same cast, so the same listener is removed.
    GetControlPanelStatus().addListener(static_cast<ControlPanelStatus::QuantizationListener*>(column));
    singer.voiceListeners.add(this);
    singer.GetScore().addChangeListener(column);
    // Runs after a typed tempo has been accepted, so that it can be compared with the voice's
    // recommended range.
    column->onTempoChanged = [this](juce::ValueTree mark) { CheckRecommendedTempo(mark); };
    GetCommandManager().addListener(this);
    singer.GetScore().addChangeListener(this);
    singer.GetUndoManager().addChangeListener(this);
    panelButtons.Build(*this, *mainPanel, [this](int button) { PanelButtonClicked(button); });
}

void SongEditorContent::AddToolBarsAndSidePanels() {
    addAndMakeVisible(*adjustToolBar);
    // Added as a child but left hidden, so at first only the wide adjust bar shows.
    addChildComponent(*simplifiedAdjustToolBar);
    addAndMakeVisible(*lyricEditor);
    SelectionPanels().Connect(*this, *this);
    addAndMakeVisible(*globalParameterPanel);
    // Takes over the singer's present expressions at once. Later ones arrive through VoiceChanged
    // and EmotionListChanged.
    if (auto* parameters = globalParameterPanel->GetContent())
        parameters->SetGlobalInterpolationRatio(GetSinger().GetEmotionList());
    addAndMakeVisible(*propertyPanel);
}

// Takes the registrations back in the reverse order of Connect, after the selection's own
// connection. It needs the column and the panels alive, which is why it cannot wait for this base
// class's destructor: the derived content's members are gone by then.
void SongEditorContent::Disconnect() {
    Singer& singer = GetSinger();
    SelectionPanels().Disconnect(*this, *this);
    singer.GetUndoManager().removeChangeListener(this);
    singer.GetScore().removeChangeListener(this);
    GetCommandManager().removeListener(this);
    singer.GetScore().removeChangeListener(column);
    singer.voiceListeners.remove(this);
    GetControlPanelStatus().removeListener(static_cast<ControlPanelStatus::QuantizationListener*>(column));
}

void SongEditorContent::StoreGUIStatus(juce::ValueTree& state) {
    column->StoreStatus(state);
    adjustToolBar->StoreStatus(state);
    mainPanel->StoreStatus(state);
    panelButtons.Store(state);
}

// Each part reads its own share of the same tree. The main panel comes last here, after the
// buttons, while StoreGUIStatus writes it before them.
void SongEditorContent::RestoreGUIStatusInOrder(const juce::ValueTree& state, std::initializer_list<int> buttonOrder) {
    column->RestoreStatus(state);
    adjustToolBar->RestoreStatus(state);
    panelButtons.Restore(state, buttonOrder);
    mainPanel->RestoreStatus(state);
}

void SongEditorContent::PanelButtonClicked(int button) {
    const bool lane = panelButtons.FollowClick(button, *mainPanel, GetCommandManager());
    // Any button click may change what is shown, so the layout is redone each time. The status
    // change is reported only if FollowClick returned true, and after the new layout is in place.
    resized();
    if (lane) PanelStatusChanged();
}

// The sender's address tells the two sources apart. The undo branch calls a virtual method, so a
// derived content can add to the reaction.
void SongEditorContent::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &GetSinger().GetScore())
        SelectionPanels().ScoreChanged();
    else if (source == &GetSinger().GetUndoManager())
        UndoHistoryChanged();
}

void SongEditorContent::UndoHistoryChanged() {
    PanelStatusChanged();
    // Makes the command manager announce a change, so that buttons tied to commands read their
    // enabled state again. This class hears that too, but its handler is empty.
    GetCommandManager().commandStatusChanged();
}

// The three panels are dereferenced here, so a call before MakePanels would fail. The helper is a
// temporary, and whatever must last belongs in the objects passed to it.
ContentSelectionPanels SongEditorContent::SelectionPanels() {
    return {GetSinger(), GetControlPanelStatus(), *mainPanel, *lyricEditor, *propertyPanel, voiceData};
}

bool SongEditorContent::IsStopped() {
    return GetPluginStatus().GetPlayState() == PluginStatus::kStopped;
}

int SongEditorContent::PlayPositionTick() {
    // A position without a time counts as zero seconds, where the column's GetPlayTick reports
    // failure instead.
    const double seconds = GetPluginStatus().GetPosition().getTimeInSeconds().orFallback(0.0);
    return GetSinger().GetScore().tempoTrack->SecondsToClock(seconds);
}

void SongEditorContent::ShowNoVoiceLoaded() {
    ShowStatus(StatusBar::Kind::Failure, TRANS("No voice is loaded. Please select a voice."));
}

void SongEditorContent::VoiceChanged(juce::ValueTree voiceInformation, juce::ValueTree emotionList) {
    // The old voice's data is cleared before the new is applied, so nothing of it lingers where
    // the new voice has no value. The selection panels come after both steps because they are
    // given voiceData.
    voiceData.Clear(*mainPanel);
    ApplyVoiceData(voiceInformation);
    SelectionPanels().VoiceChanged();
    if (auto* parameters = globalParameterPanel->GetContent()) parameters->SetGlobalInterpolationRatio(emotionList);
}

void SongEditorContent::VoiceHashCheckStarted() {
    // The lambda runs later on the message thread, where JUCE components have to be touched. The
    // content may be deleted in the meantime, and the weak reference then gives null and nothing
    // is done.
    const juce::WeakReference<SongEditorContent> self(this);
    juce::MessageManager::callAsync([self] {
        if (auto* content = self.get()) {
            content->loadingSpinner->setVisible(true);
            content->LoadingSpinnerShown();
            content->repaint();
        }
    });
}

void SongEditorContent::EmotionListChanged(juce::ValueTree emotionList) {
    globalParameterPanel->SetGlobalInterpolationRatio(emotionList);
}

void SongEditorContent::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
    SelectionPanels().SelectedMarksChanged(marks, indices);
}

void SongEditorContent::SelectedNoteChanged(std::vector<juce::ValueTree> notes, std::vector<int> indices) {
    SelectionPanels().SelectedNotesChanged(notes, indices);
}

void SongEditorContent::CheckRecommendedTempo(const juce::ValueTree& tempoMark) {
    // This is advice only. When a typed tempo leads here, the score has already taken it, and it
    // stays as typed.
    if (voiceData.IsOutsideRecommendedTempo(tempoMark))
        ShowStatus(StatusBar::Kind::Advice, MakeRecommendedTempoText(GetRecommendedTempo()));
}

}  // namespace cantelo
