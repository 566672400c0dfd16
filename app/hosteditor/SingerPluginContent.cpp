/*
 * Builds, lays out and tears down the parts of a track's song editor and refreshes those that
 * follow the play position. Construction order matters, as the later steps dereference panels made
 * by the earlier ones. On each layout the toggle states of the panel buttons decide which panels
 * share the right column and how high each one is. The timer works as a single shot: it stops
 * itself, updates the displays and stays idle until it is started again.
 */
#include "app/hosteditor/SingerPluginContent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/songview/AdjustToolBar.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/ScoreFileDropLoader.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/songview/SingerControlPanel.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TuningPitchContent.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/transport/IPlayControl.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

namespace {

constexpr int kBarHeight = 26;
// Width each tab needs before the full tool bar is shown, with kTabSlack added once: 6 tabs need
// more than 50 * 6 + 10 = 310 free pixels.
constexpr int kTabMinimum = 50;
constexpr int kTabSlack = 10;

}  // namespace

SingerPluginContent::SingerPluginContent(SingerProcessor& owner, Singer& singer, PluginStatus& status,
                                         juce::ApplicationCommandManager& commandManager, IPlayControl& playControl,
                                         const std::vector<SpeakerInformation_V2>& speakersA,
                                         const std::vector<SpeakerInformation_V2>& speakersB,
                                         juce::MidiKeyboardState& keyboardState)
    : SongEditorContent(commandManager, singer, status), processor(owner), transport(playControl) {
    speakerLists[0].speakers = speakersA;
    speakerLists[1].speakers = speakersB;
    controlPanel = std::make_unique<SingerControlPanel>(singer, status, GetControlPanelStatus(), commandManager, *this);
    // The callback holds a plain this, which is why the destructor drops the loader before the
    // panels.
    dropLoader = std::make_unique<ScoreFileDropLoader>(
        *this, singer, owner, [this](StatusBar::Kind kind, const juce::String& text) { ShowStatus(kind, text); });
    // Has to come before the lines below, which dereference the shared panels.
    MakePanels(keyboardState, false, false);

    addAndMakeVisible(*controlPanel);
    ApplyVoiceData(singer.GetVoiceInformation());
    addAndMakeVisible(*mainPanel);
    addChildComponent(*loadingSpinner);
    // The spinner covers the whole content, so it must stay in front of parts added after it.
    loadingSpinner->setAlwaysOnTop(true);
    loadingSpinner->setVisible(singer.IsVoiceCheckRunning());
    Connect(*controlPanel);
    AddToolBarsAndSidePanels();
    KeepSidePartImages();

    SetEditable();
    UpdatePanelButtonTooltips();

    // The content has no parent while it is being built, and ShowStatus looks for the status bar
    // among the parents, so the check waits for a later message. The weak reference turns it into
    // a no-op if the content has gone by then.
    const juce::WeakReference<SingerPluginContent> self(this);
    juce::MessageManager::callAsync([self] {
        if (auto* content = self.get())
            if (!content->GetSinger().IsEditable()) content->ShowNoVoiceLoaded();
    });
}

SingerPluginContent::~SingerPluginContent() {
    // The dialog may have closed already; the safe pointer is null in that case.
    if (auto* dialog = openDialog.getComponent()) dialog->exitModalState(0);
    Disconnect();
    stopTimer();
    // Weak references give null from here on, so a message still queued by the constructor does
    // not reach a half-destroyed content.
    masterReference.clear();
    // The drop loader and the shared panels go before the column.
    dropLoader.reset();
    propertyPanel.reset();
    globalParameterPanel.reset();
    lyricEditor.reset();
    tuningPitchContent.reset();
    panelButtons.Reset();
    simplifiedAdjustToolBar.reset();
    adjustToolBar.reset();
    loadingSpinner.reset();
    mainPanel.reset();
    controlPanel.reset();
}

// The parts around the main panel show what changes only as they repaint themselves:
// each keeps its pixels over the editor's background, so that a frame in which the main
// panel moves copies them.
void SingerPluginContent::KeepSidePartImages() {
    // Every entry is dereferenced, so this may run only once the tool bars and side panels exist.
    juce::Component* parts[] = {controlPanel.get(), adjustToolBar.get(), simplifiedAdjustToolBar.get(),
                                lyricEditor.get(), globalParameterPanel.get(), propertyPanel.get()};
    for (auto* part : parts) LayerImageCache::AttachOverBackdrop(*part, LookAndFeel_NW::Background);
    for (int button = 0; button < kNumPanelButtons; ++button)
        LayerImageCache::AttachOverBackdrop(GetPanelButton(button), LookAndFeel_NW::Background);
}

void SingerPluginContent::UpdatePanelButtonTooltips() {
    panelButtons.UpdateTooltips(GetCommandManager());
    // A cached copy of the setting for timerCallback(); a change in Config takes effect at the
    // next call of this method.
    needAutoScroll = Config::GetInstance().GetNeedAutoScroll();
}

void SingerPluginContent::lookAndFeelChanged() {
    UpdatePanelButtonTooltips();
}

void SingerPluginContent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    loadingSpinner->setBounds(0, 0, w, h);
    juce::Rectangle<int> area = getLocalBounds();
    controlPanel->setBounds(area.removeFromLeft(kLeftColumnWidth).withTrimmedTop(kTopGap));

    juce::Rectangle<int> bar = area.removeFromTop(kTopBarHeight);
    bar.removeFromRight(kRightMargin);
    bar.removeFromTop(kTopGap);
    // Taken from the right edge inwards, so PropertyButton ends up outermost.
    for (const int button : {PropertyButton, LyricButton, GlobalParameterButton})
        GetPanelButton(button).setBounds(bar.removeFromRight(kButtonWidth));
    for (const int button : {TempoButton, BeatButton, KeyButton, DynamicsButton})
        GetPanelButton(button).setBounds(bar.removeFromLeft(kButtonWidth));
    // At a width of 1024, the 924 beside the left column lose the 13 margin and seven buttons of
    // 26, which leaves 729.
    const int free = bar.getWidth();
    const int tabs = adjustToolBar->getNumTabs();
    // Exactly one of the two tool bars is shown. The simplified one is at most 100 wide, and
    // either is centred in the free width.
    const bool full = free > kTabMinimum * tabs + kTabSlack;
    const int barWidth = full ? std::min(AdjustToolBar::kTabLength * tabs, free) : std::min(free, 100);
    const juce::Rectangle<int> shownBar(bar.getX() + (free - barWidth) / 2,
                                        kTopGap + (bar.getHeight() - kBarHeight) / 2, barWidth, kBarHeight);
    adjustToolBar->setVisible(full);
    simplifiedAdjustToolBar->setVisible(!full);
    (full ? static_cast<juce::Component&>(*adjustToolBar) : *simplifiedAdjustToolBar).setBounds(shownBar);

    // The two arrays run in parallel, top to bottom; a change of order in one must be made in the
    // other.
    juce::Component* column[] = {globalParameterPanel.get(), lyricEditor.get(), propertyPanel.get()};
    const bool shown[] = {GetPanelButton(GlobalParameterButton).getToggleState(),
                          GetPanelButton(LyricButton).getToggleState(),
                          GetPanelButton(PropertyButton).getToggleState()};
    const int k = static_cast<int>(std::count(std::begin(shown), std::end(shown), true));
    if (k > 0) {
        juce::Rectangle<int> right = area.removeFromRight(std::min(w - kLeftColumnWidth, kRightColumnWidth));
        // Integer division: at a height of 576 with three panels, 542 / 3 gives 180 each and the
        // last 2 pixels stay empty.
        const int each = (h - kTopBarHeight) / k;
        for (int i = 0; i < 3; ++i) {
            column[i]->setVisible(shown[i]);
            if (shown[i]) column[i]->setBounds(right.removeFromTop(each));
        }
    } else {
        for (auto* panel : column) panel->setVisible(false);
    }
    // Takes whatever is left: at 1024 wide, 654 with the right column shown and 924 without it.
    mainPanel->setBounds(area);
}

void SingerPluginContent::RestoreGUIStatus(const juce::ValueTree& state) {
    RestoreGUIStatusInOrder(state, {TempoButton, BeatButton, KeyButton, DynamicsButton, GlobalParameterButton,
                                    LyricButton, PropertyButton});
}

void SingerPluginContent::SetEditable() {
    // Only recording locks editing; ordinary playback does not. The control panel gets no flag and
    // works out its tempo field itself.
    const bool editable = GetPluginStatus().GetPlayState() != PluginStatus::kRecording;
    controlPanel->UpdateTempoEditable();
    globalParameterPanel->SetEditable(editable);
    mainPanel->SetEditable(editable);
}

void SingerPluginContent::timerCallback() {
    // Stopping first lets the next position notice start the timer again, so a burst of notices
    // costs one refresh.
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
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (onPanelStatusChanged) onPanelStatusChanged();
}

void SingerPluginContent::ShowStatus(StatusBar::Kind kind, const juce::String& text, int value) {
    StatusBarContainer::Show(this, kind, text, value);
}

}  // namespace cantelo
