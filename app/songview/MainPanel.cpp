/*
 * Builds the song editor's main area, where a note panel and one curve panel per edit mode lie
 * over each other, and keeps them in step with the score, the view and the chosen mode. The panels
 * share two objects: status, with the visible range, and controlStatus, with the mode and tool. A
 * mode change restacks the panels, a score change renews the scroll limits, and an undo or redo
 * drops cached curves. Layout runs through RelayoutPanels, whether the window or the mark panel
 * changed its size. Listeners are connected once the panels exist and removed before they are
 * destroyed.
 */
#include "app/songview/MainPanel.h"

#include "app/common/Config.h"
#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/DurationPanel.h"
#include "app/curves/FrameParameterDescriptor.h"
#include "app/curves/VibratoPanel.h"
#include "app/songview/EditorStatusTrees.h"
#include "app/songview/MainPanelGeometry.h"
#include "app/songview/MainPanelStates.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/editorbase/PlayPositionPanel.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/TargetPixelTransform.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/pianoroll/InitialLanguageSelector.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/OtherTrackNotesPanel.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

// Natural logarithms of about 20 Hz and 6456 Hz: the pitches of the whole vertical axis.
constexpr double kVibratoLowestLogF0 = 2.9957;
constexpr double kVibratoHighestLogF0 = 8.77271977008;

// Each default is also the middle of its zoom slider and the value a double click returns to.
constexpr double kZoomDefault = 5.0;
constexpr double kVerticalZoomDefault = 0.5;
// The vertical axis runs from -0.5 to 0.5, so the first view shows 0.2 of it, a fifth, around the
// centre.
constexpr double kInitialPitchTop = -0.1;
constexpr double kInitialPitchBottom = 0.1;

}  // namespace

// The order matters: the panels come first, because the set-up steps after them dereference them,
// and the listeners are connected before the first update of the view. The panels receive
// references to status and controlStatus, so both must live as long as the panels do.
MainPanel::MainPanel(Singer& songTrack, const PluginStatus& plugin, ControlPanelStatus& control,
                     juce::ApplicationCommandManager& commandManager, AbstractPanelController& panelController,
                     juce::MidiKeyboardState& keyboard, bool tempoSyncOffered, bool tempoSyncOn)
    : track(songTrack),
      commands(commandManager),
      controller(panelController),
      pluginStatus(plugin),
      controlStatus(control) {
    const auto playState = pluginStatus.GetPlayState();
    // Panels created during a recording start locked; SetEditable changes that later.
    const bool editable = playState != PluginStatus::kRecording;
    // Without a time in the play position the panels start at 0 seconds.
    const double position = pluginStatus.GetPosition().getTimeInSeconds().orFallback(0.0);
    const Score& score = track.GetScore();

    markPanel = std::make_unique<MusicalSymbolPanel>(track, editable, score, position, status, controlStatus, commands,
                                                     tempoSyncOffered, tempoSyncOn);
    keys = std::make_unique<PianoKeys>(playState == PluginStatus::kStopped, &status);
    background = std::make_unique<PianoRollBackground>(score, &status, controlStatus.QuantizeTicks());
    noteArea = std::make_unique<NoteLabelSequence>(track, score, editable, position, controlStatus, status, commands,
                                                   keyboard, false);
    otherTracks = std::make_unique<OtherTrackNotesPanel>(&track.GetNotesMapHolder(), &status, track.GetTrackId());

    timingPanel = std::make_unique<DurationPanel>(track, score, editable, position, controlStatus, status);
    // Passed as a function, so the pitch panels can ask for the tuning when they need it instead
    // of keeping the value from construction.
    const auto tuning = [this] { return track.GetTuningPitch(); };
    volumePanel = std::make_unique<AcousticFeaturePanel>(track, score, editable, position, controlStatus, status,
                                                         FrameParameterDescriptor::Volume());
    pitchPanel = std::make_unique<AcousticFeaturePanel>(track, score, editable, position, controlStatus, status,
                                                        FrameParameterDescriptor::Pitch(), tuning);
    vibratoPanel = std::make_unique<VibratoPanel>(track, track, score, editable, position, controlStatus, status,
                                                  kVibratoLowestLogF0, kVibratoHighestLogF0);
    agePanel = std::make_unique<AcousticFeaturePanel>(track, score, editable, position, controlStatus, status,
                                                      FrameParameterDescriptor::Age());
    huskyPanel = std::make_unique<AcousticFeaturePanel>(track, score, editable, position, controlStatus, status,
                                                        FrameParameterDescriptor::Husky());
    pitchWithVibrato = std::make_unique<LogF0WithVibratoPanel>(track, score, editable, position, controlStatus, status,
                                                               FrameParameterDescriptor::PitchWithVibrato(), tuning);
    // This curve is for display: it is no mode panel, and UpdatePanelStates changes nothing but
    // its visibility.
    pitchWithVibrato->setEnabled(false);

    collectiveSelection = std::make_unique<CollectiveSelectionPanel>(track, score, editable, position, controlStatus,
                                                                     status, tempoSyncOn);
    // Clicks pass through the overlay itself to the panel below, while its child components can
    // still take them.
    collectiveSelection->setInterceptsMouseClicks(false, true);
    playPositionLine = std::make_unique<PlayPositionPanel>(status.visibleStartClock, status.visibleEndClock);
    playPositionLine->setInterceptsMouseClicks(false, false);
    languageSelector = std::make_unique<InitialLanguageSelector>(track);

    SetUpScrollingAndZoom();
    AddChildren();

    noteArea->onScrollRequest = [this](double ticks, double pitch) { ScrollBy(ticks, pitch); };
    markPanel->onScrollRequest = [this](int ticks) { ScrollBy(ticks, 0.0); };
    ConnectListeners();

    // The bars are set silently, so status has to be brought to the same range by hand: the
    // horizontal bar copies it from status, and the vertical range is written to status just
    // below.
    horizontalScrollBar.setCurrentRange(status.visibleStartClock, status.visibleEndClock - status.visibleStartClock,
                                        juce::dontSendNotification);
    verticalScrollBar.setCurrentRange(kInitialPitchTop, kInitialPitchBottom - kInitialPitchTop,
                                      juce::dontSendNotification);
    status.visibleTop = kInitialPitchTop;
    status.visibleBottom = kInitialPitchBottom;

    UpdatePanelStates();
    UpdateScrollPosition(false);
    UpdateLanguageSelectorVisibility();
    ReadSettings();
    SetTitles();
    commands.addListener(this);
    juce::Desktop::getInstance().addGlobalMouseListener(&pressWatcher);
}

// The starting values are set without notification and before the change callbacks are assigned,
// so no zoom handler runs while the children are still missing. Assigning the callbacks earlier or
// notifying here would call into a panel that has no layout yet.
void MainPanel::SetUpScrollingAndZoom() {
    // A first limit of one block; SetScrollLimits below then sets the limits that go with the
    // score.
    horizontalScrollBar.setRangeLimits(0.0, MainPanelNavigation::kBlockTicks, juce::dontSendNotification);
    horizontalScrollBar.setAutoHide(false);
    verticalScrollBar.setRangeLimits(-0.5, 0.5, juce::dontSendNotification);
    verticalScrollBar.setAutoHide(false);
    SetScrollLimits();

    horizontalZoom.setRange(0.2, 100.0, 0.1);
    horizontalZoom.setSkewFactorFromMidPoint(kZoomDefault);
    horizontalZoom.setValue(kZoomDefault, juce::dontSendNotification);
    horizontalZoom.setDoubleClickReturnValue(true, kZoomDefault);
    horizontalZoom.onValueChange = [this] { HorizontalZoomChanged(); };
    verticalZoom.setRange(0.05, 0.8, 0.001);
    verticalZoom.setSkewFactorFromMidPoint(kVerticalZoomDefault);
    verticalZoom.setValue(kVerticalZoomDefault, juce::dontSendNotification);
    verticalZoom.setDoubleClickReturnValue(true, kVerticalZoomDefault);
    verticalZoom.onValueChange = [this] { VerticalZoomChanged(); };
}

// The zoom buttons, the panels in their stacking order and the controls around them.
void MainPanel::AddChildren() {
    // The four zoom commands must have consecutive ids in the order in, out, in, out, horizontal
    // pair first: i = 2 gives the vertical zoom-in button, and an even i makes an "in" button.
    // RelayoutPanels and SetTitles index zoomButtons in the same order.
    for (int i = 0; i < 4; ++i) {
        const int command = SongEditorCommandIDs::ZoomInHorizontal + i;
        auto& button = zoomButtons[static_cast<size_t>(i)];
        button = std::make_unique<ScaleBarButton>(i % 2 == 0);
        button->setCommandToTrigger(&commands, command, true);
        addAndMakeVisible(*button);
    }
    addAndMakeVisible(*markPanel);
    addAndMakeVisible(*keys);
    addAndMakeVisible(*background);
    addAndMakeVisible(*otherTracks);
    // These numbers are edit modes that GetModePanel knows. The result is dereferenced without a
    // test, so a number without a panel must not be added here or to the same list in the other
    // methods. The order is also the first stacking order, later panels lying above earlier ones.
    for (const int mode : {-1, 1, 7, 8, 9, 6, 12}) {
        auto* panel = dynamic_cast<BasePanel*>(GetModePanel(mode));
        addAndMakeVisible(*panel);
        // With true, mouse events of components nested in the panel reach this listener as well.
        panel->addMouseListener(this, true);
        panel->SetCollectiveSelectionPanel(collectiveSelection.get());
        panel->addChangeListener(this);
    }
    vibratoPanel->SetCollectiveSelectionPanel(collectiveSelection.get());
    // Neither the layer nor the panels in it take clicks, so a curve showing through behind the
    // current one cannot be edited by accident.
    behindLayer.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(behindLayer);
    behindLayer.addAndMakeVisible(*pitchWithVibrato);
    addAndMakeVisible(*collectiveSelection);
    // Always on top, as are the play line and the language selector, so that they stay above the
    // mode panels added before them.
    collectiveSelection->setAlwaysOnTop(true);
    addAndMakeVisible(*playPositionLine);
    playPositionLine->setAlwaysOnTop(true);
    addAndMakeVisible(horizontalScrollBar);
    addAndMakeVisible(verticalScrollBar);
    addAndMakeVisible(horizontalZoom);
    addAndMakeVisible(verticalZoom);
    addChildComponent(*languageSelector);
    languageSelector->setAlwaysOnTop(true);
    CacheLayers();
}

// The panel keeps its pixels between frames, so that a frame in which only a part of it
// changes (the play position line, the hover line, a stroke in progress) paints only
// that part; the panels behind the current one keep theirs too, so that a change of the
// current one does not paint them again.
void MainPanel::CacheLayers() {
    // The panel paints the editor's background beneath its layers itself: opaque, its
    // image is copied rather than blended, and its layers' edges still fall on the
    // colour they fell on before. The grid paints that colour beneath itself, so the
    // panel's fill is skipped where the grid covers it.
    setOpaque(true);
    background->PaintOwnBackdrop(LookAndFeel_NW::Background);
    keys->PaintOwnBackdrop(LookAndFeel_NW::Background);
    LayerImageCache::Attach(*this);
    LayerImageCache::Attach(behindLayer);
}

// The score, the undo manager and the other broadcasters hold plain pointers to this object and
// its panels. The body therefore removes them while the panels still exist; the members are
// destroyed after it has ended. The timer is stopped here for the same reason, so that no tick
// arrives during destruction.
MainPanel::~MainPanel() {
    juce::Desktop::getInstance().removeGlobalMouseListener(&pressWatcher);
    commands.removeListener(this);
    stopTimer();
    DisconnectListeners();
    for (const int mode : {-1, 1, 7, 8, 9, 6, 12}) {
        auto* panel = dynamic_cast<BasePanel*>(GetModePanel(mode));
        panel->removeMouseListener(this);
        panel->removeChangeListener(this);
    }
}

// Every registration here has its counterpart in DisconnectListeners, and the two must be changed
// together: a listener left behind would be called after its panel is gone.
void MainPanel::ConnectListeners() {
    Score& score = track.GetScore();
    score.addChangeListener(noteArea.get());
    score.addChangeListener(markPanel.get());
    score.addChangeListener(this);
    track.GetUndoManager().addChangeListener(this);
    // The holder can be empty, and then there are no other tracks' notes to listen to.
    if (auto& map = track.GetNotesMapHolder()) map->AddListener(otherTracks.get());
    markPanel->addChangeListener(this);
    markPanel->addComponentListener(this);
    markPanel->addMouseListener(this, true);
    markPanel->AddPlayPositionListener(&controller);
    keys->FollowPointerOver(this);
    keys->addListener(noteArea.get());
    horizontalScrollBar.addListener(this);
    verticalScrollBar.addListener(this);
    status.addListener(collectiveSelection.get());
    status.addListener(noteArea.get());
    status.addListener(markPanel.get());
    // The casts pick which kind of listener is registered, and the removal has to name the same
    // kind.
    controlStatus.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    controlStatus.addListener(static_cast<ControlPanelStatus::QuantizationListener*>(background.get()));
}

void MainPanel::DisconnectListeners() {
    Score& score = track.GetScore();
    score.removeChangeListener(noteArea.get());
    score.removeChangeListener(markPanel.get());
    score.removeChangeListener(this);
    track.GetUndoManager().removeChangeListener(this);
    if (auto& map = track.GetNotesMapHolder()) map->RemoveListener(otherTracks.get());
    markPanel->removeChangeListener(this);
    markPanel->removeComponentListener(this);
    markPanel->removeMouseListener(this);
    markPanel->RemovePlayPositionListener(&controller);
    keys->FollowPointerOver(nullptr);
    keys->removeListener(noteArea.get());
    horizontalScrollBar.removeListener(this);
    verticalScrollBar.removeListener(this);
    status.removeListener(collectiveSelection.get());
    status.removeListener(noteArea.get());
    status.removeListener(markPanel.get());
    controlStatus.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    controlStatus.removeListener(static_cast<ControlPanelStatus::QuantizationListener*>(background.get()));
}

// Maps an edit mode to the panel that edits it, or to null for a mode without one. The fixed lists
// of modes in this class rely on getting a panel for each of their numbers.
juce::Component* MainPanel::GetModePanel(int editMode) const {
    switch (editMode) {
        case ControlPanelStatus::Note: return noteArea.get();
        case ControlPanelStatus::Timing: return timingPanel.get();
        case ControlPanelStatus::Volume: return volumePanel.get();
        case ControlPanelStatus::Pitch: return pitchPanel.get();
        case ControlPanelStatus::Vibrato: return vibratoPanel.get();
        case ControlPanelStatus::Age: return agePanel.get();
        case ControlPanelStatus::Husky: return huskyPanel.get();
        default: return nullptr;
    }
}

ScaleBarButton& MainPanel::GetZoomButton(int command) {
    // A command outside the four is pulled to the nearest one instead of indexing past the array:
    // anything below the first gives button 0, anything above the last gives button 3.
    return *zoomButtons[static_cast<size_t>(juce::jlimit(0, 3, command - SongEditorCommandIDs::ZoomInHorizontal))];
}

void MainPanel::resized() {
    RelayoutPanels();
}

// Computes the areas from the size and the number of visible mark lanes, 0 to 4, and then sets the
// visible range again, since the same zoom covers a different stretch in a different width or
// height.
void MainPanel::RelayoutPanels() {
    int lanes = 0;
    for (int i = 0; i < 4; ++i) lanes += markPanel->GetLane(i).isVisible() ? 1 : 0;
    const auto layout = MainPanelLayout::Compute(getWidth(), getHeight(), lanes);
    editingArea = layout.editingArea;
    // A new size here calls componentMovedOrResized, which runs this method again from within. The
    // inner run arrives at the same bounds, and setting equal bounds notifies nobody, so it ends
    // there.
    markPanel->setBounds(layout.markPanel);
    keys->setBounds(layout.keys);
    for (juce::Component* layer : {static_cast<juce::Component*>(background.get()),
                                   static_cast<juce::Component*>(otherTracks.get()), &behindLayer})
        layer->setBounds(layout.editingArea);
    // Children of the layer use its own coordinates, so they fill its local bounds and not the
    // editing area.
    for (auto* behind : behindLayer.getChildren()) behind->setBounds(behindLayer.getLocalBounds());
    for (const int mode : {-1, 1, 7, 8, 9, 6, 12}) PlacePanel(*GetModePanel(mode));
    collectiveSelection->setBounds(layout.overlays);
    playPositionLine->setBounds(layout.overlays);
    horizontalScrollBar.setBounds(layout.horizontalScrollBar);
    verticalScrollBar.setBounds(layout.verticalScrollBar);
    horizontalZoom.setBounds(layout.horizontalZoomSlider);
    verticalZoom.setBounds(layout.verticalZoomSlider);
    zoomButtons[0]->setBounds(layout.horizontalZoomIn);
    zoomButtons[1]->setBounds(layout.horizontalZoomOut);
    zoomButtons[2]->setBounds(layout.verticalZoomIn);
    zoomButtons[3]->setBounds(layout.verticalZoomOut);
    languageSelector->setBounds(layout.languageSelector);
    // A new size keeps the play position where it is shown, else the view's left edge,
    // so a restored scroll position survives the host giving the editor its size.
    const double playTick = GetPlayPositionTick();
    const juce::Range<double> visible = horizontalScrollBar.getCurrentRange();
    // With ticks 1000 to 5000 in view, a play position of 3000 is passed as the point to keep; one
    // of 9000 is out of view, so 1000 is passed instead. A position exactly on the right end
    // counts as out of view.
    UpdateVisibleRange(true, visible.contains(playTick) ? playTick : visible.getStart());
    UpdateVisibleRange(false);
}

// The layer covers the editing area, so a panel appears at the same place on screen under either
// parent; the coordinates are what differ.
void MainPanel::PlacePanel(juce::Component& panel) {
    panel.setBounds(panel.getParentComponent() == &behindLayer ? behindLayer.getLocalBounds() : editingArea);
}

// A panel in the layer is faded by both: a panel alpha of 1.0 in a layer at 0.5 gives 0.5. Reading
// the panel's alpha alone would miss the layer's share.
float MainPanel::GetEffectiveAlpha(const juce::Component& panel) const {
    return panel.getAlpha() * (panel.getParentComponent() == &behindLayer ? behindLayer.getAlpha() : 1.0f);
}

void MainPanel::paint(juce::Graphics& g) {
    const juce::Colour frame = findColour(LookAndFeel_NW::FrameBackground);
    const int t = MainPanelLayout::kBarThickness;
    // The bottom bar stops short of the right one, so the corner is filled once. That matters when
    // the frame colour is translucent, as a second fill would darken or tint it.
    const juce::Rectangle<int> bars[] = {{getWidth() - t, 0, t, getHeight()},
                                         {0, getHeight() - t, juce::jmax(0, getWidth() - t), t}};
    {
        // On whole pixels the background is left out where the bars' opaque colour covers
        // it next and where the keys fill it beneath themselves: the same pixels, each
        // written once.
        const juce::Graphics::ScopedSaveState state(g);
        if (TargetPixelTransform(g).has_value()) {
            // A translucent frame colour needs the background beneath it, so the bars are left out
            // of the fill for an opaque colour alone.
            if (frame.isOpaque())
                for (const auto& bar : bars) g.excludeClipRegion(bar);
            if (keys->isVisible() && keys->FillsOwnBackdrop(g)) g.excludeClipRegion(keys->getBounds());
        }
        FillAllDirect(g, findColour(LookAndFeel_NW::Background));
    }
    // The saved clip is back by now. Inside the block above the bars may be excluded from it, and
    // drawing them there would leave them empty.
    g.setColour(frame);
    for (const auto& bar : bars) g.fillRect(bar);
}

void MainPanel::componentMovedOrResized(juce::Component& component, bool, bool wasResized) {
    // A mere move is ignored. A new size, for instance after a lane was shown or hidden, shifts
    // the edge of the editing area and needs a new layout.
    if (&component == markPanel.get() && wasResized) RelayoutPanels();
}

void MainPanel::DisplayPanelChanged(ControlPanelStatus&) {
    UpdatePanelStates();
    UpdateLanguageSelectorVisibility();
}

// Gives each curve panel its parent, stacking, enabled state and visibility for the current mode:
// the panels on top are children of this panel, the others sit in the shared layer behind. Note
// mode hides that layer and shows the other tracks' notes instead. It can be run repeatedly, as a
// panel already in the right parent is not moved.
void MainPanel::UpdatePanelStates() {
    const int mode = controlStatus.GetEditMode();
    const auto shown = [this](int kind) { return controlStatus.IsPanelShown(kind); };
    const bool detailed = vibratoPanel->GetMode() == VibratoPanel::Detailed;
    // The panels behind the current one share one half-transparent layer: one
    // composition per repaint instead of one per panel.
    const auto apply = [this](juce::Component& panel, const PanelState& state) {
        juce::Component& home = state.onTop ? static_cast<juce::Component&>(*this) : behindLayer;
        if (panel.getParentComponent() != &home) {
            // Adding the panel to its new parent also takes it out of the old one. Its bounds were
            // in the old parent's coordinates, so it is placed again right after.
            home.addChildComponent(panel);
            PlacePanel(panel);
        }
        panel.setAlwaysOnTop(state.onTop);
        panel.setEnabled(state.enabled);
        panel.setVisible(state.visible);
    };
    for (const int kind : {1, 7, 8, 9, 6, 12}) apply(*GetModePanel(kind), PanelState::For(kind, mode, shown, detailed));
    const auto behind = PanelState::For(PanelState::kPitchWithVibrato, mode, shown, detailed);
    pitchWithVibrato->setVisible(behind.visible);
    behindLayer.setAlpha(behind.alpha);  // 0.5 for every panel behind

    const bool notes = mode == ControlPanelStatus::Note;
    otherTracks->setVisible(notes);
    noteArea->setAlwaysOnTop(notes);
    background->setEnabled(notes);
    noteArea->setEnabled(notes);
    // The second call puts the grid below the notes. In the reverse order the grid would end up
    // above the note area and cover it.
    if (!notes) {
        noteArea->toBack();
        background->toBack();
    }
    behindLayer.setVisible(!notes);
    // Making a mode panel always-on-top raises it above components of the same kind, so the
    // overlays are raised again afterwards. The play line comes last and stays above the
    // selection; false keeps the keyboard focus where it is.
    collectiveSelection->toFront(false);
    playPositionLine->toFront(false);
    repaint();
}

// The selector is offered in note mode while the score has no notes, and disappears with the first
// one. The language list is refreshed when the selector goes from hidden to visible, not on each
// call while it is open.
void MainPanel::UpdateLanguageSelectorVisibility() {
    const bool show =
        controlStatus.GetEditMode() == ControlPanelStatus::Note && track.GetScore().noteTrack.GetNumEvents() == 0;
    if (show && !languageSelector->isVisible()) {
        languageSelector->UpdateLanguageList();
        languageSelector->setVisible(true);
        languageSelector->toFront(false);
    } else if (!show) {
        languageSelector->setVisible(false);
    }
}

// Tells the senders apart by address. The score and the undo manager are handled before the tool
// is looked at, because their updates are needed with every tool; what follows keeps selections in
// marks and in panels from existing side by side.
void MainPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &track.GetScore()) {
        SetScrollLimits();
        UpdateVisibleRange(true, GetPlayPositionTick());
        UpdateLanguageSelectorVisibility();
        return;
    }
    if (source == &track.GetUndoManager()) {
        // An undo or redo can change values the curves were drawn from, so cached ones are
        // dropped, and so is the collective range, which may no longer fit.
        ResetCaches();
        status.ClearCollectiveSelectedRange();
        // The repaint runs later from the message queue, when the panel may already be deleted;
        // the safe pointer is null then.
        juce::Component::SafePointer<MainPanel> self(this);
        juce::MessageManager::callAsync([self] {
            if (self != nullptr) self->repaint();
        });
        return;
    }
    // Bulk selection can span marks and notes together, so here one must not clear the other.
    if (controlStatus.editTool == ControlPanelStatus::BulkSelection) return;
    if (source == markPanel.get()) {
        noteArea->ClearSelection();
        return;
    }
    // A selection change in any mode panel clears the marks, the reverse of the case above.
    for (const int mode : {-1, 1, 7, 8, 9, 6, 12})
        if (source == dynamic_cast<juce::ChangeBroadcaster*>(GetModePanel(mode))) ClearMarkSelections();
}

void MainPanel::ResetCaches() {
    for (auto* panel : {volumePanel.get(), pitchPanel.get(), agePanel.get(), huskyPanel.get()}) panel->ResetCache();
    pitchWithVibrato->ResetCache();
    timingPanel->InvalidateValues();
    vibratoPanel->ResetCaches();
}

void MainPanel::ClearMarkSelections() {
    for (int i = 0; i < 4; ++i) markPanel->GetLane(i).ClearSelection();
}

// Passes the lock on to the marks, the notes, the overlay and the curve panels. Notes are
// deselected before the note area is locked, and the collective range is cleared in both
// directions of the switch.
void MainPanel::SetEditable(bool editable) {
    markPanel->SetEditable(editable);
    if (!editable) noteArea->DeselectAll();
    noteArea->SetEditable(editable);
    collectiveSelection->SetEditable(editable);
    for (const int kind : {1, 7, 8, 9, 6, 12}) dynamic_cast<BasePanel*>(GetModePanel(kind))->SetEditable(editable);
    status.ClearCollectiveSelectedRange();
}

// With false just the collective range goes. With true the remembered range is reset to -1 at both
// ends, and the curve panels, mark lanes and note area each drop their own selection.
void MainPanel::ClearSelections(bool all) {
    if (!all) {
        status.ClearCollectiveSelectedRange();
        return;
    }
    status.rememberedStart = -1;
    status.rememberedEnd = -1;
    for (const int kind : {1, 7, 8, 9, 6, 12}) dynamic_cast<BasePanel*>(GetModePanel(kind))->ClearSelection();
    pitchWithVibrato->ClearSelection();
    ClearMarkSelections();
    noteArea->DeselectAll();
}

void MainPanel::RememberSelection() {
    // Selected marks take precedence: their clocks are remembered and the note selection is left
    // as it was.
    if (MarksSelected()) {
        for (int i = 0; i < 4; ++i) markPanel->GetLane(i).RememberSelectedClocks();
        return;
    }
    noteArea->RememberSelection();
}

bool MainPanel::MarksSelected() const {
    return markPanel->HasSelection();
}

void MainPanel::StoreStatus(juce::ValueTree& editorStatus) const {
    // Scroll positions are stored as the start of the visible range alone; its length depends on
    // the zoom and the panel's size.
    EditorStatusTrees::WriteMainPanel(editorStatus, horizontalZoom.getValue(), verticalZoom.getValue(),
                                      horizontalScrollBar.getCurrentRangeStart(),
                                      verticalScrollBar.getCurrentRangeStart());
}

// Applies what the tree holds and leaves the current value where one is missing. Zoom goes first
// and synchronously, so its handlers have finished before the scroll starts are set; the other way
// round, a zoom change could shift a start just restored. The sliders limit what they are given,
// so a horizontal zoom of 250 becomes 100.
void MainPanel::RestoreStatus(const juce::ValueTree& editorStatus) {
    UpdateLanguageSelectorVisibility();
    const auto values = EditorStatusTrees::ReadMainPanel(editorStatus);
    if (values.horizontalZoom) horizontalZoom.setValue(*values.horizontalZoom, juce::sendNotificationSync);
    if (values.verticalZoom) verticalZoom.setValue(*values.verticalZoom, juce::sendNotificationSync);
    if (values.scrollX) MoveStart(horizontalScrollBar, *values.scrollX, juce::sendNotificationAsync);
    if (values.scrollY) MoveStart(verticalScrollBar, *values.scrollY, juce::sendNotificationAsync);
}

void MainPanel::lookAndFeelChanged() {
    ReadSettings();
    SetTitles();
}

// The settings are copied into members, so a changed setting takes effect the next time this runs.
void MainPanel::ReadSettings() {
    auto& config = Config::GetInstance();
    needAutoScroll = config.GetNeedAutoScroll();
    autoScrollMode = config.GetAutoScrollMode();
    horizontalZoomCenter = config.GetHorizontalZoomCenter();
    config.GetMouseWheelDirection(reverseScroll, reverseHorizontalZoom, reverseVerticalZoom);
}

void MainPanel::SetTitles() {
    horizontalScrollBar.setTitle(TRANS("Horizontal Scroll"));
    verticalScrollBar.setTitle(TRANS("Vertical Scroll"));
    horizontalZoom.setTitle(TRANS("Horizontal Zoom"));
    verticalZoom.setTitle(TRANS("Vertical Zoom"));
    // NEEDS_TRANS just marks the texts for translation; TRANS in the loop looks them up in the
    // current language. The order has to match zoomButtons.
    const char* names[] = {NEEDS_TRANS("Zoom In Horizontal"), NEEDS_TRANS("Zoom Out Horizontal"),
                           NEEDS_TRANS("Zoom In Vertical"), NEEDS_TRANS("Zoom Out Vertical")};
    for (size_t i = 0; i < zoomButtons.size(); ++i) zoomButtons[i]->setTitle(TRANS(names[i]));
}

// Builds the menu from command ids, so names, shortcuts and enabled states come from the command
// manager. The loops run from a first to a last id, which means the ids between them must stay
// consecutive and belong to the same group.
void MainPanel::ShowContextMenu(const juce::MouseEvent& e) {
    namespace Id = SongEditorCommandIDs;
    // No menu from here for clicks in the mark panel or the note area.
    if (IsInside(*markPanel, e) || IsInside(*noteArea, e)) return;
    juce::PopupMenu menu;
    for (int command = Id::SelectionTool; command <= Id::SplitAndJoinTool; ++command)
        menu.addCommandItem(&commands, command);
    menu.addSeparator();
    juce::PopupMenu modes;
    for (int command = Id::EditScore; command <= Id::EditHuskiness; ++command) modes.addCommandItem(&commands, command);
    menu.addSubMenu(TRANS("Edit Mode"), modes);
    menu.addSeparator();
    juce::PopupMenu measures;
    for (const int command :
         {int(Id::InsertMeasure), int(Id::InsertMeasures), int(Id::DeleteMeasure), int(Id::DeleteMeasures)})
        measures.addCommandItem(&commands, command);
    menu.addSubMenu(TRANS("Measure"), measures);
    menu.addSeparator();
    for (const int command :
         {int(juce::StandardApplicationCommandIDs::cut), int(juce::StandardApplicationCommandIDs::copy),
          int(juce::StandardApplicationCommandIDs::paste), int(juce::StandardApplicationCommandIDs::del)})
        menu.addCommandItem(&commands, command);
    const bool simplifiedVibrato = controlStatus.GetEditMode() == ControlPanelStatus::Vibrato &&
                                   vibratoPanel->GetMode() == VibratoPanel::Simplified;
    // Select all is left out for simplified vibrato and offered in every other case.
    if (!simplifiedVibrato) menu.addCommandItem(&commands, juce::StandardApplicationCommandIDs::selectAll);
    if (controlStatus.GetEditMode() == ControlPanelStatus::Timing) {
        menu.addSeparator();
        menu.addCommandItem(&commands, Id::VowelTimingCorrection);
    }
    ++contextMenus;
    // Returns at once; the chosen command is run later through the command manager.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withMousePosition());
}

// True for the component itself and for anything nested in it at any depth, since a click usually
// lands on an inner child.
bool MainPanel::IsInside(const juce::Component& component, const juce::MouseEvent& e) const {
    return e.eventComponent == &component || component.isParentOf(e.eventComponent);
}

}  // namespace cantelo
