/*
 * Builds the singer editor's main component: a control column on the left, a top bar with panel
 * buttons and a tool bar, the main panel, and up to three stacked panels on the right. The toggle
 * states of the buttons are the central state: they decide which lanes and panels show, and the
 * stored flags are written from and restored into them. A click runs PanelButtonClicked, which
 * ends in resized for a fresh layout. Callbacks from the singer, score, undo manager and
 * selections keep the parts in step. The destructor takes back the listener registrations made by
 * the constructor.
 */
#include "app/editor/SingerPluginContent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/document/EditToolTable.h"
#include "app/editor/AdjustToolBar.h"
#include "app/editor/EditorStatusTrees.h"
#include "app/editor/GlobalParameterPanel.h"
#include "app/editor/MainPanel.h"
#include "app/editor/PanelButtonIcons.h"
#include "app/editor/ScoreFileDropLoader.h"
#include "app/editor/SimplifiedAdjustToolBar.h"
#include "app/editor/SingerControlPanel.h"
#include "app/editorbase/StatusBar.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TuningPitchContent.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/singer/Singer.h"
#include "app/songeditor/PluginStatus.h"
#include "app/songeditor/SongEditorCommandIDs.h"
#include "app/transport/IPlayControl.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace {

namespace Id = SongEditorCommandIDs;

// Ties a panel button to its texts, its command and its place in the stored flags. The command
// serves here to look up the shortcut keys for the tooltip; a click goes through onClick instead.
struct PanelButtonRow {
    const char* name;
    const char* title;
    int command;
    int inset;
    // Index into the stored panel flags. It is kept apart from the button's own index, so storing
    // and restoring must both go through this field.
    int storedFlag;
};

// In the order of SingerPluginContent::PanelButton.
const PanelButtonRow kPanelButtonRows[] = {
    {"lyric button", "Batch lyric entry", Id::BatchLyricEntry, 4, EditorStatusTrees::LyricPanel},
    {"global parameter button", "Global Parameter", Id::ShowHideGlobalParameterPanel, 4,
     EditorStatusTrees::GlobalParamPanel},
    {"property button", "Property", Id::ShowHidePropertyPanel, 4, EditorStatusTrees::PropertyPanel},
    {"tempo button", "Tempo", Id::ShowHideTempoPanel, 4, EditorStatusTrees::TempoPanel},
    {"beat button", "Time Signature", Id::ShowHideTimeSignaturePanel, 3, EditorStatusTrees::BeatPanel},
    {"key button", "Key Signature", Id::ShowHideKeySignaturePanel, 3, EditorStatusTrees::KeyPanel},
    {"dynamics button", "Dynamics", Id::ShowHideDynamicsPanel, 3, EditorStatusTrees::DynamicsPanel},
};

// The lane of the mark panel a lane button shows, -1 for the column buttons.
int LaneOf(int button) {
    // Relies on the lane buttons being the last ones of the enum and in lane order: the key button
    // stands two after the tempo button, so it shows lane 2.
    return button >= SingerPluginContent::TempoButton ? button - SingerPluginContent::TempoButton : -1;
}

// Indexed by LaneOf, so the order must stay that of the lane buttons.
constexpr int kLaneDefaults[] = {DefaultSettings::TempoPanel, DefaultSettings::BeatPanel, DefaultSettings::KeyPanel,
                                 DefaultSettings::DynamicsPanel};
constexpr int kBarHeight = 26;
// Least width per tab, in pixels, at which resized still shows the full tool bar.
constexpr int kTabMinimum = 50;
constexpr int kTabSlack = 10;

// The picture is parsed into two drawables because the toggled one is recoloured from white to
// black. setImages makes its own copies, so both may go at the end of the block. With an
// unreadable picture the button has no image but still toggles.
void SetPanelButtonIcon(juce::DrawableButton& button, const char* svg) {
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(juce::String::fromUTF8(svg));
    if (xml != nullptr) {
        const std::unique_ptr<juce::Drawable> normal = juce::Drawable::createFromSVG(*xml);
        const std::unique_ptr<juce::Drawable> on = juce::Drawable::createFromSVG(*xml);
        if (normal != nullptr && on != nullptr) {
            on->replaceColour(juce::Colour(0xFFFFFFFF), juce::Colour(0xFF000000));
            button.setImages(normal.get(), nullptr, nullptr, nullptr, on.get());
        }
    }
    // The state flips before onClick runs, so PanelButtonClicked already reads the new state.
    button.setClickingTogglesState(true);
}

}  // namespace

// The parts are created first and connected afterwards, because the later steps use several of
// them at once: ApplyVoiceData needs the main panel, and BuildPanelButtons needs both the main
// panel and the buttons.
SingerPluginContent::SingerPluginContent(SingerProcessor& owner, Singer& singer, PluginStatus& status,
                                         juce::ApplicationCommandManager& commandManager, IPlayControl& playControl,
                                         const std::vector<SpeakerInformation_V2>& speakersA,
                                         const std::vector<SpeakerInformation_V2>& speakersB,
                                         juce::MidiKeyboardState& keyboardState)
    : AbstractPanelController(commandManager, singer, status), processor(owner), transport(playControl) {
    speakerLists[0].speakers = speakersA;
    speakerLists[1].speakers = speakersB;
    controlPanel = std::make_unique<SingerControlPanel>(singer, status, GetControlPanelStatus(), commandManager, *this);
    dropLoader = std::make_unique<ScoreFileDropLoader>(*this, singer, owner, [this](int kind, const juce::String& text) {
        ShowStatus(kind, text);
    });
    mainPanel = std::make_unique<MainPanel>(singer, status, GetControlPanelStatus(), commandManager, *this,
                                            keyboardState, false, false);
    loadingSpinner = std::make_unique<LoadingSpinnerComponent>();
    adjustToolBar = std::make_unique<AdjustToolBar>(GetControlPanelStatus(), commandManager);
    simplifiedAdjustToolBar =
        std::make_unique<SimplifiedAdjustToolBar>(GetControlPanelStatus(), commandManager, EditToolDescriptors);
    for (int i = 0; i < kNumPanelButtons; ++i)
        panelButtons[static_cast<size_t>(i)] =
            std::make_unique<AbstractPanelController::IconButton>(kPanelButtonRows[i].name, kPanelButtonRows[i].inset);
    lyricEditor = std::make_unique<LyricEditorComponent>(
        NumberOfNotes(), false, static_cast<SingerConstants::VoiceLanguageID>(singer.GetVoiceLanguage()),
        singer.GetVoiceLanguages());
    globalParameterPanel = std::make_unique<GlobalParameterPanel>(singer);
    propertyPanel = std::make_unique<ObjectPropertyPanel>();

    addAndMakeVisible(*controlPanel);
    // The voice listener is added further down and reports later changes, so the voice already
    // loaded has to be applied here by hand.
    ApplyVoiceData(singer.GetVoiceInformation());
    addAndMakeVisible(*mainPanel);
    addChildComponent(*loadingSpinner);
    loadingSpinner->setAlwaysOnTop(true);
    // A check may have begun before this component existed, so the spinner takes its first state
    // from the singer and not from the start callback.
    loadingSpinner->setVisible(singer.IsVoiceCheckRunning());
    GetControlPanelStatus().englishLyricAutoSplit =
        DefaultSettings::GetInstance().GetBool(DefaultSettings::AutoSplitEnglishLyrics);

    GetControlPanelStatus().addListener(static_cast<ControlPanelStatus::QuantizationListener*>(controlPanel.get()));
    singer.voiceListeners.add(this);
    singer.GetScore().addChangeListener(controlPanel.get());
    controlPanel->onTempoChanged = [this](juce::ValueTree mark) { CheckRecommendedTempo(mark); };
    commandManager.addListener(this);
    singer.GetScore().addChangeListener(this);
    singer.GetUndoManager().addChangeListener(this);

    BuildPanelButtons();

    addAndMakeVisible(*adjustToolBar);
    // Starts hidden; resized chooses between the two tool bars by the free width.
    addChildComponent(*simplifiedAdjustToolBar);
    addAndMakeVisible(*lyricEditor);
    lyricEditor->onUpdate = [this](const juce::StringArray& lyrics, std::uint64_t noteLanguage) {
        mainPanel->GetNoteArea().SetLyrics(lyrics, static_cast<int>(noteLanguage));
    };
    mainPanel->GetNoteArea().GetSelection().addListener(this);
    mainPanel->GetMarkPanel().AddListener(this);
    addAndMakeVisible(*globalParameterPanel);
    if (auto* content = globalParameterPanel->GetContent())
        content->SetGlobalInterpolationRatio(singer.GetEmotionList());
    addAndMakeVisible(*propertyPanel);

    SetEditable();
    // Must follow BuildPanelButtons, since the texts say Show or Hide according to the toggle
    // states set there.
    UpdatePanelButtonTooltips();

    // The message runs after the constructor has returned, and whether a voice is loaded is
    // checked at that moment. The weak reference turns it into nothing if the component is gone by
    // then.
    const juce::WeakReference<SingerPluginContent> self(this);
    juce::MessageManager::callAsync([self] {
        if (auto* content = self.get())
            if (!content->GetSinger().IsEditable()) content->ShowNoVoiceLoaded();
    });
}

// Undoes the constructor's registrations while the main panel and control panel still exist. The
// singer and command manager come from outside, so a registration left behind could call into a
// destroyed object.
SingerPluginContent::~SingerPluginContent() {
    // A launched dialog may still be open; the pointer is null once it has closed.
    if (auto* dialog = openDialog.getComponent()) dialog->exitModalState(0);
    mainPanel->GetMarkPanel().RemoveListener(this);
    mainPanel->GetNoteArea().GetSelection().removeListener(this);
    GetSinger().GetUndoManager().removeChangeListener(this);
    GetSinger().GetScore().removeChangeListener(this);
    GetCommandManager().removeListener(this);
    GetSinger().GetScore().removeChangeListener(controlPanel.get());
    GetSinger().voiceListeners.remove(this);
    GetControlPanelStatus().removeListener(static_cast<ControlPanelStatus::QuantizationListener*>(controlPanel.get()));
    stopTimer();
    // Makes the weak references held by posted messages return null from here on.
    masterReference.clear();
}

void SingerPluginContent::BuildPanelButtons() {
    for (int i = 0; i < kNumPanelButtons; ++i) {
        auto& button = *panelButtons[static_cast<size_t>(i)];
        SetPanelButtonIcon(button, PanelButtonIconSvg(i));
        addAndMakeVisible(button);
        button.onClick = [this, i] { PanelButtonClicked(i); };
    }
    // Only the lanes take a start state from the default settings. The state is set silently and
    // ShowLane called directly, so that neither resized nor PanelStatusChanged runs while the
    // component is still being built.
    for (int i = TempoButton; i <= DynamicsButton; ++i) {
        GetPanelButton(i).setToggleState(DefaultSettings::GetInstance().GetBool(kLaneDefaults[LaneOf(i)]),
                                         juce::dontSendNotification);
        ShowLane(i);
    }
    // Joined edges make the four lane buttons look like one strip; its two outer ends stay free.
    GetPanelButton(TempoButton).setConnectedEdges(juce::Button::ConnectedOnRight);
    GetPanelButton(BeatButton).setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    GetPanelButton(KeyButton).setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    GetPanelButton(DynamicsButton).setConnectedEdges(juce::Button::ConnectedOnLeft);
}

// Copies the button's state to its lane. The main panel is laid out last, when the lanes already
// have their new arrangement.
void SingerPluginContent::ShowLane(int button) {
    MusicalSymbolPanel& marks = mainPanel->GetMarkPanel();
    marks.SetLaneVisible(LaneOf(button), GetPanelButton(button).getToggleState());
    marks.LayoutLanes();
    mainPanel->RelayoutPanels();
}

// The column buttons affect just this component's layout, so they need a new tooltip and resized.
// A lane button also changes the mark panel and reports the change through PanelStatusChanged.
void SingerPluginContent::PanelButtonClicked(int button) {
    if (LaneOf(button) < 0) {
        SetPanelButtonTooltip(button);
        resized();
        return;
    }
    ShowLane(button);
    SetPanelButtonTooltip(button);
    resized();
    PanelStatusChanged();
}

void SingerPluginContent::SetPanelButtonTooltip(int button) {
    const PanelButtonRow& row = kPanelButtonRows[button];
    juce::String keys;
    if (auto* mappings = GetCommandManager().getKeyMappings())
        for (const auto& key : mappings->getKeyPressesAssignedToCommand(row.command))
            keys << " [" << key.getTextDescription() << "]";
    auto& target = GetPanelButton(button);
    // The phrase is translated as a whole, so the translations need an entry for both forms, such
    // as Show Tempo and Hide Tempo. The shortcut keys are added afterwards, one pair of brackets
    // per key.
    const juce::String phrase = (target.getToggleState() ? "Hide " : "Show ") + juce::String(row.title);
    target.setTooltip(juce::translate(phrase) + keys);
    const juce::String accessibleTitle = "Show/Hide " + juce::String(row.title) + " Panel";
    target.setTitle(juce::translate(accessibleTitle));
}

// Also reads the auto-scroll setting again, so a changed setting reaches timerCallback through
// this call.
void SingerPluginContent::UpdatePanelButtonTooltips() {
    for (int i = 0; i < kNumPanelButtons; ++i) SetPanelButtonTooltip(i);
    needAutoScroll = Config::GetInstance().GetNeedAutoScroll();
}

void SingerPluginContent::lookAndFeelChanged() {
    UpdatePanelButtonTooltips();
}

// Cuts strips off one shrinking rectangle, so the order of the steps decides the layout: left
// column, top bar, right column, and the rest for the main panel.
void SingerPluginContent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    loadingSpinner->setBounds(0, 0, w, h);
    juce::Rectangle<int> area = getLocalBounds();
    controlPanel->setBounds(area.removeFromLeft(kLeftColumnWidth).withTrimmedTop(kTopGap));

    juce::Rectangle<int> bar = area.removeFromTop(kTopBarHeight);
    bar.removeFromRight(kRightMargin);
    bar.removeFromTop(kTopGap);
    // Each button is cut from the right end, so the first one listed stands outermost.
    for (const int button : {PropertyButton, LyricButton, GlobalParameterButton})
        GetPanelButton(button).setBounds(bar.removeFromRight(kButtonWidth));
    for (const int button : {TempoButton, BeatButton, KeyButton, DynamicsButton})
        GetPanelButton(button).setBounds(bar.removeFromLeft(kButtonWidth));
    const int free = bar.getWidth();
    const int tabs = adjustToolBar->getNumTabs();
    // With 8 tabs the full bar needs more than 50 * 8 + 10 = 410 free pixels; at 410 the
    // simplified one is shown.
    const bool full = free > kTabMinimum * tabs + kTabSlack;
    const int barWidth = full ? std::min(AdjustToolBar::kTabLength * tabs, free) : std::min(free, 100);
    // Centres the bar in the free space: 300 free pixels and a width of 100 leave 100 on either
    // side.
    const juce::Rectangle<int> shownBar(bar.getX() + (free - barWidth) / 2,
                                        kTopGap + (bar.getHeight() - kBarHeight) / 2, barWidth, kBarHeight);
    adjustToolBar->setVisible(full);
    simplifiedAdjustToolBar->setVisible(!full);
    (full ? static_cast<juce::Component&>(*adjustToolBar) : *simplifiedAdjustToolBar).setBounds(shownBar);

    // Listed from top to bottom. The array of states below must keep the same order, as both are
    // read with one index.
    juce::Component* column[] = {globalParameterPanel.get(), lyricEditor.get(), propertyPanel.get()};
    const bool shown[] = {GetPanelButton(GlobalParameterButton).getToggleState(),
                          GetPanelButton(LyricButton).getToggleState(),
                          GetPanelButton(PropertyButton).getToggleState()};
    const int k = static_cast<int>(std::count(std::begin(shown), std::end(shown), true));
    if (k > 0) {
        juce::Rectangle<int> right = area.removeFromRight(std::min(w - kLeftColumnWidth, kRightColumnWidth));
        // The open panels share the height equally: three of them in 700 pixels get 233 each, and
        // the odd pixel stays empty at the bottom.
        const int each = (h - kTopBarHeight) / k;
        for (int i = 0; i < 3; ++i) {
            column[i]->setVisible(shown[i]);
            if (shown[i]) column[i]->setBounds(right.removeFromTop(each));
        }
    } else {
        // No width is cut off in this case, so the main panel extends to the right edge.
        for (auto* panel : column) panel->setVisible(false);
    }
    mainPanel->setBounds(area);
}

// Each toggle state goes into the slot named by its row. A slot that belongs to no button is
// stored as false.
void SingerPluginContent::StoreGUIStatus(juce::ValueTree& state) {
    controlPanel->StoreStatus(state);
    adjustToolBar->StoreStatus(state);
    mainPanel->StoreStatus(state);
    std::array<bool, EditorStatusTrees::kNumPanelFlags> flags{};
    for (int i = 0; i < kNumPanelButtons; ++i)
        flags[static_cast<size_t>(kPanelButtonRows[i].storedFlag)] = GetPanelButton(i).getToggleState();
    EditorStatusTrees::WritePanelController(state, flags);
}

// The main panel comes last because restoring the lane buttons lays it out again through ShowLane.
void SingerPluginContent::RestoreGUIStatus(const juce::ValueTree& state) {
    controlPanel->RestoreStatus(state);
    adjustToolBar->RestoreStatus(state);
    const EditorStatusTrees::PanelFlags flags = EditorStatusTrees::ReadPanelController(state);
    static constexpr int kRestoreOrder[] = {TempoButton,           BeatButton,  KeyButton,     DynamicsButton,
                                            GlobalParameterButton, LyricButton, PropertyButton};
    for (const int button : kRestoreOrder) {
        const auto& flag = flags[static_cast<size_t>(kPanelButtonRows[button].storedFlag)];
        // A missing flag leaves the button as it is. The synchronous notification runs
        // PanelButtonClicked at once, which shows the lane or panel; a button already in the
        // stored state triggers nothing.
        if (flag) GetPanelButton(button).setToggleState(*flag, juce::sendNotificationSync);
    }
    mainPanel->RestoreStatus(state);
}

// Editing is blocked during recording alone, not during playback. The control panel works out for
// itself whether the tempo may be edited.
void SingerPluginContent::SetEditable() {
    const bool editable = GetPluginStatus().GetPlayState() != PluginStatus::kRecording;
    controlPanel->UpdateTempoEditable();
    globalParameterPanel->SetEditable(editable);
    mainPanel->SetEditable(editable);
}

// Stops itself first, so one start of the timer gives one refresh, and whoever wants another has
// to start it again.
void SingerPluginContent::timerCallback() {
    stopTimer();
    controlPanel->UpdateTempoAndBeat();
    mainPanel->UpdateScrollPosition(needAutoScroll);
    repaint();
    ++refreshCount;
}

void SingerPluginContent::PlayPositionRequested(double seconds) {
    transport.SetPlayPosition(seconds);
}

void SingerPluginContent::PanelStatusChanged() {
    if (onPanelStatusChanged) onPanelStatusChanged();
}

void SingerPluginContent::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &GetSinger().GetScore()) {
        // With notes selected, the lyric editor counts from the first of them, as set in
        // SelectedNoteChanged, so the total must not overwrite that count.
        if (mainPanel->GetNoteArea().GetSelection().IsEmpty()) UpdateLyricEditorStart(NumberOfNotes(), false);
    } else if (source == &GetSinger().GetUndoManager()) {
        PanelStatusChanged();
        // Undo and redo may have become possible or impossible, so the commands have to be queried
        // again.
        GetCommandManager().commandStatusChanged();
    }
}

// The count is the number of notes from the start position to the end of the track. Both fields
// are set before the start text is refreshed.
void SingerPluginContent::UpdateLyricEditorStart(int count, bool fromSelected) {
    lyricEditor->maximumCount = count;
    lyricEditor->fromSelected = fromSelected;
    lyricEditor->UpdateStartText();
    lyricEditor->repaint();
}

int SingerPluginContent::NumberOfNotes() {
    return GetSinger().GetScore().noteTrack.GetNumEvents();
}

void SingerPluginContent::ShowStatus(int kind, const juce::String& text, int value) {
    StatusBarContainer::Show(this, kind, text, value);
}

void SingerPluginContent::ShowNoVoiceLoaded() {
    ShowStatus(StatusBar::Failure, TRANS("No voice is loaded. Please select a voice."));
}
