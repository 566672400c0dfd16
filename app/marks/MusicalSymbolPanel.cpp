/*
 * Shows a measure ruler with a stack of mark lanes below it and joins them into one control. The
 * panel listens to the lanes' mouse events and change messages, so a selection in one lane clears
 * the others and is passed to the panel's own listeners. Edit commands go to the lane holding the
 * selection, while a paste goes to the lane matching the clipboard. Painting and mouse handling
 * share one tick axis that starts right of the title column. The tempo lane is locked while tempo
 * sync is offered and on.
 */
#include "app/marks/MusicalSymbolPanel.h"

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/document/Clipboard.h"
#include "app/document/MarkTexts.h"
#include "app/document/Score.h"
#include "app/editorbase/BasePanel.h"
#include "app/editorbase/StatusBar.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MarkEditMenu.h"
#include "app/marks/RulerPainter.h"
#include "app/marks/RulerWalk.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

using MarkStripLayout::kLaneHeight;
using MarkStripLayout::kNumLanes;
using MarkStripLayout::kRulerHeight;
using MarkStripLayout::kTitleWidth;

constexpr int kTempoSyncButtonSide = 20;
constexpr StatusBar::Kind kRecommendedTempoAdvice = StatusBar::Kind::Advice;

// The first name goes to the lane component and is drawn untranslated in the title column if the
// lane reports it as its name. The kind name is translated for the accessible title, and the
// letter stands for the lane's marks on the ruler while the lane is hidden.
struct LaneRow {
    const char* componentName;
    const char* kindName;
    const char* hiddenLetter;
};

// Indexed by MarkStripLayout::Lane, so the rows must keep the order of that enum.
constexpr std::array<LaneRow, kNumLanes> kLaneRows{{
    {"Tempo", NEEDS_TRANS("Tempo"), "T"},
    {"Beat", NEEDS_TRANS("Time signature"), "B"},
    {"Key", NEEDS_TRANS("Key signature"), "K"},
    {"Dynamics", NEEDS_TRANS("Dynamics"), "D"},
}};

// The reference points into the score, which must therefore outlive the lanes built on it.
// TypeOfLane and KindOfLane switch over the same lanes, and a new lane needs a case in all three,
// or it is taken for dynamics.
const EventTrack& TrackOfLane(const Score& score, int lane) {
    switch (lane) {
        case MarkStripLayout::Tempo: return *score.tempoTrack;
        case MarkStripLayout::Beat: return *score.timeSignatureTrack;
        case MarkStripLayout::Key: return *score.keyTrack;
        default: return score.dynamicsTrack;
    }
}

const juce::Identifier& TypeOfLane(int lane) {
    switch (lane) {
        case MarkStripLayout::Tempo: return ScoreIds::Sound;
        case MarkStripLayout::Beat: return ScoreIds::Time;
        case MarkStripLayout::Key: return ScoreIds::Key;
        default: return ScoreIds::Dynamics;
    }
}

const MarkKindDescriptor& KindOfLane(int lane) {
    switch (lane) {
        case MarkStripLayout::Tempo: return MarkKindDescriptor::Tempo();
        case MarkStripLayout::Beat: return MarkKindDescriptor::TimeSignature();
        case MarkStripLayout::Key: return MarkKindDescriptor::Key();
        default: return MarkKindDescriptor::Dynamics();
    }
}

juce::Font TitleFont() {
    return juce::Font("Arial", 15.0f, juce::Font::plain);
}

void SetTitleIfChanged(juce::Component& component, const juce::String& title) {
    // Titles are set again on every look and feel change; stopping here spares screen readers a
    // notice when the text is the same.
    if (component.getTitle() == title) return;
    component.setTitle(title);
    // There may be no handler, for instance before the component is in a window, and then nobody
    // needs telling.
    if (auto* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
}

}  // namespace

MusicalSymbolPanel::TempoSyncButton::TempoSyncButton() : juce::Button("Tempo sync") {}

void MusicalSymbolPanel::TempoSyncButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle(bounds.reduced(0.5f), 1.0f, 1.0f);
    juce::Colour fill =
        findColour(getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    // Pressed is tested before highlighted because a pressed button is normally under the mouse as
    // well.
    if (down)
        fill = fill.contrasting(0.2f);
    else if (highlighted)
        fill = fill.contrasting(0.05f);
    g.setColour(fill);
    g.fillRect(bounds.reduced(2.0f));
}

MusicalSymbolPanel::MusicalSymbolPanel(IMusicalMark& marks, bool editable, const Score& score_, double playPosition,
                                       const MainPanelStatus& mainStatus_, const ControlPanelStatus& controlStatus_,
                                       juce::ApplicationCommandManager& commands_, bool tempoSyncOffered_,
                                       bool tempoSyncOn_)
    : ClippedField(playPosition),
      score(score_),
      mainStatus(mainStatus_),
      controlStatus(controlStatus_),
      commands(commands_),
      tempoSyncOffered(tempoSyncOffered_),
      tempoSyncOn(tempoSyncOn_),
      editableAtConstruction(editable) {
    // The panel fills all of itself: what its parent paints beneath it is never seen.
    setOpaque(true);
    for (int i = 0; i < kNumLanes; ++i) {
        // Tempo sync affects the tempo lane alone; the others follow the plain flag.
        const bool laneEditable = i == MarkStripLayout::Tempo ? IsTempoLaneEditable(editable) : editable;
        auto lane = std::make_unique<SubMusicalSymbolPanel>(kLaneRows[static_cast<size_t>(i)].componentName, marks,
                                                            laneEditable, score, TrackOfLane(score, i), TypeOfLane(i),
                                                            mainStatus, controlStatus, commands, KindOfLane(i));
        addAndMakeVisible(*lane);
        // The true includes the lane's children, so clicks and moves anywhere in a lane also reach
        // the panel's mouse methods. Those must convert positions, as the events carry the lane's
        // coordinates.
        lane->addMouseListener(this, true);
        lane->addChangeListener(this);
        lane->SetPosition(playPosition);
        lane->onScrollRequest = [this](int ticks) {
            // Tested at the time of the call, so the owner can set the callback after
            // construction.
            if (onScrollRequest) onScrollRequest(ticks);
        };
        lanes[static_cast<size_t>(i)] = std::move(lane);
    }
    lanes[MarkStripLayout::Tempo]->onMarksEdited = [this](const std::vector<juce::ValueTree>& edited) {
        CheckRecommendedTempo(edited);
    };
    addChildComponent(tempoSyncButton);
    // The toggle shows the opposite of sync: it is on while sync is off.
    tempoSyncButton.setToggleState(!tempoSyncOn, juce::dontSendNotification);
    tempoSyncButton.onClick = [this] {
        // The click only invokes the command, asynchronously. The button and the lane's lock
        // change when SetTempoSync is called.
        commands.invoke(juce::ApplicationCommandTarget::InvocationInfo(SongEditorCommandIDs::SwitchTempoSync), true);
    };
    UpdateTitles();
}

// Unregisters while the lanes still exist; they are members and are destroyed after this body.
MusicalSymbolPanel::~MusicalSymbolPanel() {
    for (auto& lane : lanes) {
        lane->removeMouseListener(this);
        lane->removeChangeListener(this);
    }
}

// Where sync is not offered its state is ignored, so a leftover "on" cannot lock the lane.
bool MusicalSymbolPanel::IsTempoLaneEditable(bool editable) const {
    return tempoSyncOffered ? editable && !tempoSyncOn : editable;
}

// Must run after any change of lane visibility or of the sync offer. Hidden lanes keep their old
// bounds, which does no harm because they are neither shown nor used in painting.
void MusicalSymbolPanel::LayoutLanes() {
    const bool tempoShown = lanes[MarkStripLayout::Tempo]->isVisible();
    tempoSyncButton.setVisible(tempoShown && tempoSyncOffered);
    MarkStripLayout::Visibility visible{};
    for (int i = 0; i < kNumLanes; ++i) visible[static_cast<size_t>(i)] = lanes[static_cast<size_t>(i)]->isVisible();
    const auto bounds = MarkStripLayout::LaneBounds(visible, getWidth());
    for (int i = 0; i < kNumLanes; ++i)
        if (visible[static_cast<size_t>(i)]) lanes[static_cast<size_t>(i)]->setBounds(bounds[static_cast<size_t>(i)]);
    // The offset of 2 centres the 20 pixel button in the 24 pixel lane.
    if (tempoShown && tempoSyncOffered)
        tempoSyncButton.setBounds(2, bounds[MarkStripLayout::Tempo].getY() + 2, kTempoSyncButtonSide,
                                  kTempoSyncButtonSide);
    // The panel itself paints the ruler and the titles, so moving the lanes alone would leave
    // those stale.
    repaint();
}

void MusicalSymbolPanel::SetLaneVisible(int index, bool visible) {
    if (index < 0 || index >= kNumLanes) return;
    lanes[static_cast<size_t>(index)]->setVisible(visible);
    LayoutLanes();
}

// The ruler plus 24 for each shown lane: 120 with all four, 48 with one.
int MusicalSymbolPanel::GetPreferredHeight() const {
    int shown = 0;
    for (const auto& lane : lanes) shown += lane->isVisible() ? 1 : 0;
    return kRulerHeight + shown * kLaneHeight;
}

void MusicalSymbolPanel::SetEditable(bool editable) {
    lanes[MarkStripLayout::Tempo]->SetEditable(IsTempoLaneEditable(editable));
    // Starts at 1 because lane 0 is the tempo lane, handled above with its own rule.
    for (int i = 1; i < kNumLanes; ++i) lanes[static_cast<size_t>(i)]->SetEditable(editable);
    UpdateTempoSyncTooltip();
    // Two empty lists tell the listeners that nothing is selected, so they can let go of marks
    // that may no longer be edited.
    if (!editable) TellListeners({}, {});
}

void MusicalSymbolPanel::SetTempoSync(bool on) {
    if (on == tempoSyncOn) return;
    tempoSyncOn = on;
    // Has to come before SetEditable, which refreshes the tooltip from the toggle state.
    tempoSyncButton.setToggleState(!on, juce::dontSendNotification);
    SetEditable(editableAtConstruction);
}

void MusicalSymbolPanel::SetTempoSyncAvailable(bool offered) {
    if (offered == tempoSyncOffered) return;
    tempoSyncOffered = offered;
    SetEditable(editableAtConstruction);
    // The sync button appears or disappears with the offer, and this is where its visibility is
    // set.
    LayoutLanes();
}

bool MusicalSymbolPanel::HasSelection() const {
    return FirstLaneWithSelection() != nullptr;
}

// If several lanes hold a selection, the first in lane order wins. Delete, Cut, Copy and SelectAll
// all use this choice and do nothing when it is null.
SubMusicalSymbolPanel* MusicalSymbolPanel::FirstLaneWithSelection() const {
    for (const auto& lane : lanes)
        if (lane->HasSelection()) return lane.get();
    return nullptr;
}

void MusicalSymbolPanel::ClearSelection() {
    for (auto& lane : lanes) lane->ClearSelection();
    TellListeners({}, {});
}

void MusicalSymbolPanel::UpdateAllMarkPositions() {
    for (auto& lane : lanes) lane->UpdateMarkPosition();
}

// The width leaves out the title column, so an x on this axis counts from kTitleWidth. A panel
// narrower than the column gets a width of 0 instead of a negative one.
TickAxis MusicalSymbolPanel::LaneAxis() const {
    return {mainStatus.visibleStartClock, mainStatus.visibleEndClock,
            static_cast<double>(std::max(0, getWidth() - kTitleWidth))};
}

// Takes an x in panel coordinates and applies the current quantize setting, so the result can
// differ from the tick exactly under the pointer.
int MusicalSymbolPanel::XToTick(int x) const {
    return static_cast<int>(LaneAxis().PointToTick(x - kTitleWidth, true, controlStatus.QuantizeTicks()));
}

int MusicalSymbolPanel::TickToX(int tick) const {
    return kTitleWidth + static_cast<int>(LaneAxis().TickToX(tick));
}

void MusicalSymbolPanel::SetRecommendedTempo(int lowest, int highest) {
    recommendedLowest = lowest;
    recommendedHighest = highest;
}

// Reports without undoing anything: a mark outside the range keeps its tempo.
void MusicalSymbolPanel::CheckRecommendedTempo(const std::vector<juce::ValueTree>& edited) {
    const juce::Range<int> range(recommendedLowest, recommendedHighest);
    for (const auto& mark : edited)
        if (IsOutsideRecommendedTempo(range, static_cast<double>(mark[ScoreIds::Tempo])))
            StatusBarContainer::Show(this, kRecommendedTempoAdvice, MakeRecommendedTempoText(range));
}

juce::PopupMenu MusicalSymbolPanel::BuildEditMenu() {
    return MarkEditMenu::Build(commands);
}

void MusicalSymbolPanel::TellListeners(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
    listeners.call([&](Listener& l) { l.SelectedSymbolChanged(marks, indices); });
}

void MusicalSymbolPanel::Delete() {
    if (auto* lane = FirstLaneWithSelection()) lane->DeleteSelected();
}

void MusicalSymbolPanel::Cut(Clipboard& clipboard) {
    if (auto* lane = FirstLaneWithSelection())
        if (lane->IsEditable()) lane->CutSelected(clipboard);
}

void MusicalSymbolPanel::Copy(Clipboard& clipboard) {
    if (auto* lane = FirstLaneWithSelection()) lane->CopySelected(clipboard);
}

void MusicalSymbolPanel::Paste(Clipboard& clipboard, double seconds) {
    for (auto& lane : lanes)
        if (clipboard.IsClippedSource(lane->GetKind().clipboardKind)) {
            lane->PasteData(clipboard, seconds);
            return;
        }
}

void MusicalSymbolPanel::SelectAll() {
    if (auto* lane = FirstLaneWithSelection()) lane->SelectAll();
}

void MusicalSymbolPanel::SetPosition(double seconds) {
    // The base class keeps the panel's own position, which the accessibility value reads; the
    // lanes then get the same time.
    ClippedField::SetPosition(seconds);
    for (auto& lane : lanes) lane->SetPosition(seconds);
}

void MusicalSymbolPanel::CollectiveSelectedRangeChanged(int start, int end) {
    for (auto& lane : lanes) lane->SelectRange(start, end);
    repaint();
}

// Serves two kinds of sender. A lane reports a changed selection; any other source makes all the
// lanes reload their marks.
void MusicalSymbolPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
    for (auto& lane : lanes) {
        if (source != lane.get()) continue;
        // The other lanes are cleared before anyone is told, so listeners that ask back find the
        // selection in one lane.
        for (auto& other : lanes)
            if (other != lane) other->ClearSelection();
        sendChangeMessage();
        // The lane returns indices first, while TellListeners takes the marks first.
        auto [indices, marks] = lane->GetSelectedMarks();
        TellListeners(std::move(marks), std::move(indices));
        repaint();
        return;
    }
    for (auto& lane : lanes) lane->ReloadMarks();
    // Follows the reload so that the marks being placed are the current ones. The listeners are
    // then told of an empty selection, since what they held may be gone from the score.
    UpdateAllMarkPositions();
    TellListeners({}, {});
    repaint();
}

void MusicalSymbolPanel::paint(juce::Graphics& g) {
    // Each step draws over the one before, so the backdrop must come first.
    PaintBackdrop(g);
    PaintRuler(g);
    PaintTitleColumn(g);
}

// The background, with the ruler's own colour over the ruler. An opaque ruler colour on
// whole pixels covers the background there: the background is filled beside it alone.
void MusicalSymbolPanel::PaintBackdrop(juce::Graphics& g) {
    // Spans the full height of the panel, not only the ruler row, so the strip behind the lanes
    // has the ruler colour as well.
    const juce::Rectangle<int> ruler(kTitleWidth, 0, juce::jmax(0, getWidth() - kTitleWidth), getHeight());
    const juce::Colour rulerColour = findColour(LookAndFeel_NW::FrameBackground);
    g.setColour(rulerColour);
    // A translucent colour, or a target the direct fill cannot serve, takes the ordinary path
    // below, where the background is laid first.
    if (rulerColour.isOpaque() && FillRectangleOnWholePixels(g.getInternalContext(), ruler.toFloat())) {
        // Restores the clip region on return; otherwise the ruler painted next would be clipped
        // away.
        const juce::Graphics::ScopedSaveState state(g);
        g.excludeClipRegion(ruler);
        FillAllDirect(g, findColour(LookAndFeel_NW::Background));
        return;
    }
    FillAllDirect(g, findColour(LookAndFeel_NW::Background));
    g.setColour(rulerColour);
    g.fillRect(ruler);
}

void MusicalSymbolPanel::PaintRuler(juce::Graphics& g) {
    std::vector<RulerWalk::Signature> signatures;
    for (const auto& event : score.timeSignatureTrack->tree)
        signatures.push_back({static_cast<int>(event[ScoreIds::Clock]), static_cast<int>(event[ScoreIds::Beats]),
                              static_cast<int>(event[ScoreIds::BeatType])});
    std::vector<RulerWalk::HiddenLane> hidden;
    RulerPainter::Rows rows;
    rows.left = kTitleWidth;
    rows.height = getHeight();
    for (int i = 0; i < kNumLanes; ++i) {
        const auto& lane = *lanes[static_cast<size_t>(i)];
        // A visible lane gives the ruler its top edge; a hidden one gives the clocks of its marks
        // with its letter, so they can still be shown on the ruler.
        if (lane.isVisible()) {
            rows.laneTops.push_back(lane.getY());
            continue;
        }
        RulerWalk::HiddenLane marks{kLaneRows[static_cast<size_t>(i)].hiddenLetter, {}};
        for (const auto& event : TrackOfLane(score, i).tree)
            marks.clocks.push_back(static_cast<int>(event[ScoreIds::Clock]));
        hidden.push_back(std::move(marks));
    }
    // Uses the same axis as the mouse methods, so what is drawn at a tick is where a click finds
    // it.
    RulerPainter::Paint(g, getLookAndFeel(), RulerWalk::Walk(signatures, LaneAxis(), hidden), rows);
}

void MusicalSymbolPanel::PaintTitleColumn(juce::Graphics& g) {
    g.setFont(TitleFont());
    for (const auto& lane : lanes) {
        if (!lane->isVisible()) continue;
        // The lanes begin at kTitleWidth, so this column belongs to the panel and is painted here.
        const juce::Rectangle<int> cell(0, lane->getY(), kTitleWidth, kLaneHeight);
        g.setColour(findColour(LookAndFeel_NW::Background));
        g.fillRect(cell);
        g.setColour(findColour(LookAndFeel_NW::Outline));
        g.drawRect(cell, 1);
        g.setColour(findColour(juce::Label::textColourId));
        // Right-aligned and ending at 72, which keeps short names clear of the sync button at the
        // left edge.
        g.drawText(lane->getName(), juce::Rectangle<int>(6, lane->getY() + 2, 66, 20),
                   juce::Justification::centredRight, false);
    }
}

void MusicalSymbolPanel::paintOverChildren(juce::Graphics& g) {
    if (!mouseInside || buttonDown || !isEnabled()) return;
    if (getParentComponent() != nullptr && !getParentComponent()->isEnabled()) return;
    // Going to a tick and back snaps the line to the grid, so it shows where a click would land
    // and not where the pointer is.
    const int x = TickToX(XToTick(mouseX));
    // Snapping can push the line out of the lane area, and it must not cross the titles.
    if (x < kTitleWidth || x >= getWidth()) return;
    g.setColour(findColour(LookAndFeel_NW::Yellow));
    g.fillRect(juce::Rectangle<float>(static_cast<float>(x) - 0.5f, 0.0f, 1.0f, static_cast<float>(getHeight())));
}

void MusicalSymbolPanel::mouseDown(const juce::MouseEvent& e) {
    // Kept for the whole press, so the cursor does not change if Ctrl is released during a drag.
    ctrlAtDown = e.mods.isCtrlDown();
    buttonDown = true;
    repaint();
}

void MusicalSymbolPanel::mouseUp(const juce::MouseEvent& e) {
    buttonDown = false;
    repaint();
    // The end of a drag must not move the play position as a click does.
    if (e.mouseWasDraggedSinceMouseDown()) return;
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    if (!e.mods.isRightButtonDown()) {
        RequestPlayPosition(score.tempoTrack->ClockToSeconds(XToTick(at.x)));
        return;
    }
    // A right click on a lane also arrives here but has another eventComponent, so the menu opens
    // only for clicks on the panel itself, right of the titles.
    if (e.eventComponent == this && at.x >= kTitleWidth && editableAtConstruction)
        MarkEditMenu::Show(BuildEditMenu(), *this, {e.getScreenX(), e.getScreenY(), 1, 1});
}

void MusicalSymbolPanel::mouseMove(const juce::MouseEvent& e) {
    mouseInside = true;
    mouseX = e.getEventRelativeTo(this).getPosition().x;
    ctrlNow = e.mods.isCtrlDown();
    repaint();
}

void MusicalSymbolPanel::mouseEnter(const juce::MouseEvent& e) { mouseMove(e); }

void MusicalSymbolPanel::mouseExit(const juce::MouseEvent&) {
    // Moving from the panel onto a lane sends an exit too. Asking with children included keeps the
    // pointer line alive there.
    mouseInside = isMouseOver(true);
    repaint();
}

void MusicalSymbolPanel::modifierKeysChanged(const juce::ModifierKeys& mods) {
    ctrlNow = mods.isCtrlDown();
}

// Ctrl swaps pencil and eraser for the drawing tools, gives the plain pointer with the eraser, and
// the pencil with the remaining tools. During a press the state at its start counts.
juce::MouseCursor MusicalSymbolPanel::getMouseCursor() {
    const bool ctrl = buttonDown ? ctrlAtDown : ctrlNow;
    switch (controlStatus.editTool) {
        case ControlPanelStatus::Draw:
        case ControlPanelStatus::Line: return GetCursor(ctrl ? CustomMouseCursor::Eraser : CustomMouseCursor::Pencil);
        case ControlPanelStatus::Eraser: return ctrl ? juce::MouseCursor() : GetCursor(CustomMouseCursor::Eraser);
        default: return ctrl ? GetCursor(CustomMouseCursor::Pencil) : juce::MouseCursor();
    }
}

void MusicalSymbolPanel::UpdateTempoSyncTooltip() {
    // As the toggle is on while sync is off, the text names what a click would bring about.
    tempoSyncButton.setTooltip(tempoSyncButton.getToggleState() ? TRANS("Tracks the tempo set by the host")
                                                                : TRANS("Enable tempo edit in the editor only"));
}

void MusicalSymbolPanel::UpdateTitles() {
    for (int i = 0; i < kNumLanes; ++i)
        SetTitleIfChanged(*lanes[static_cast<size_t>(i)],
                          TRANS("{name} Panel").replace("{name}", TRANS(kLaneRows[static_cast<size_t>(i)].kindName)));
    SetTitleIfChanged(tempoSyncButton, TRANS("Switch Tempo Sync"));
    SetTitleIfChanged(*this, TRANS("Measure Number"));
    UpdateTempoSyncTooltip();
}

void MusicalSymbolPanel::lookAndFeelChanged() {
    UpdateTitles();
}

std::unique_ptr<juce::AccessibilityHandler> MusicalSymbolPanel::createAccessibilityHandler() {
    return MakeValueAccessibilityHandler(*this, [this] {
        const int clock = score.tempoTrack->SecondsToClock(GetPlayPosition());
        // Measure positions count from 0 and are shown from 1: position 3.5 reads as measure 4.
        return juce::String(static_cast<int>(std::floor(score.timeSignatureTrack->GetMeasurePosition(clock))) + 1);
    });
}

}  // namespace cantelo
