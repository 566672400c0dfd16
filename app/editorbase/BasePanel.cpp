/*
 * Converts between pixels, ticks and seconds for an editing panel and keeps the panel's own
 * selected range. Each pixel conversion builds a new axis from the shared visible clocks and the
 * current width, so scrolling, zooming and resizing need no cached scale to be updated. A drag
 * writes the range into ownStart and ownEnd, from which the painting and the range text read it;
 * -1 stands for no range.
 */
#include "app/editorbase/BasePanel.h"

#include <algorithm>
#include <cmath>

#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/editorbase/ReadOnlyTextValue.h"
#include "app/editorbase/TickAxis.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

namespace {

TickAxis BasePanelAxis(const BasePanel& panel, const MainPanelStatus& status) {
    return {status.visibleStartClock, status.visibleEndClock, static_cast<double>(panel.getWidth())};
}

}  // namespace

std::unique_ptr<juce::AccessibilityHandler> MakeValueAccessibilityHandler(juce::Component& component,
                                                                          std::function<juce::String()> getter) {
    return std::make_unique<juce::AccessibilityHandler>(
        component, juce::AccessibilityRole::staticText, juce::AccessibilityActions(),
        juce::AccessibilityHandler::Interfaces{std::make_unique<ReadOnlyTextValue>(std::move(getter))});
}

// The score and both status objects are kept by reference and have to outlive the panel.
BasePanel::BasePanel(const Score& songScore, bool isEditable, double position, ControlPanelStatus& control,
                     MainPanelStatus& main)
    : ClippedField(position), score(songScore), controlStatus(control), mainStatus(main), editable(isEditable) {}

void BasePanel::ClearSelection() {
    ownStart = ownEnd = -1;
    mainStatus.rememberedStart = mainStatus.rememberedEnd = -1;
    repaint();
}

bool BasePanel::ShouldSnap(const juce::MouseEvent& e) const {
    return !e.mods.isAltDown();
}

double BasePanel::GetPixelsPerTick() const {
    return BasePanelAxis(*this, mainStatus).PixelsPerTick();
}

double BasePanel::TickToX(double tick) const {
    return BasePanelAxis(*this, mainStatus).TickToX(tick);
}

double BasePanel::XToTick(double x) const {
    return BasePanelAxis(*this, mainStatus).XToTick(x);
}

void BasePanel::PointToTickAndValue(juce::Point<float> point, bool snap, double& tick, double& value) const {
    // Snapping uses the quantize grid of the control status, read at each call, so a grid change
    // applies from the next mouse event on.
    tick = BasePanelAxis(*this, mainStatus).PointToTick(point.x, snap, controlStatus.QuantizeTicks());
    value = 0.0;
}

// The tempo track is asked for whole clocks, so the fraction is cut off: 10.9 is looked up as 10.
double BasePanel::TickToSeconds(double tick) const {
    return score.tempoTrack->ClockToSeconds(static_cast<int>(tick));
}

double BasePanel::SecondsToTick(double seconds) const {
    return score.tempoTrack->SecondsToClock(seconds);
}

void BasePanel::SetName(const juce::String& name) {
    panelName = name;
    UpdateTitle();
}

void BasePanel::UpdateTitle() {
    // The name goes in after translation, so a translation can put it anywhere in the phrase. An
    // unnamed panel keeps the title it has.
    if (panelName.isNotEmpty()) setTitle(TRANS("{name} Panel").replace("{name}", panelName));
}

// The first call fixes the anchor at the mouse-down point and later calls move only the other
// edge. anchorSet must be false when a new drag begins, or the range grows from the earlier
// anchor.
void BasePanel::DragOwnRange(const juce::MouseEvent& e) {
    const bool snap = ShouldSnap(e);
    double tick = 0.0, value = 0.0;
    if (!anchorSet) {
        PointToTickAndValue(e.getMouseDownPosition().toFloat(), snap, anchorTick, anchorValue);
        anchorSet = true;
    }
    PointToTickAndValue(e.position, snap, tick, value);
    // Ordering the two ticks lets a drag run leftwards: anchor 960 and mouse tick 480.5 give the
    // range 480 to 960.
    ownStart = static_cast<int>(std::min(anchorTick, tick));
    ownEnd = static_cast<int>(std::max(anchorTick, tick));
}

juce::String BasePanel::FormatSecondsRange(double from, double to) {
    return juce::String(from, 2) + "sec - " + juce::String(to, 2) + "sec";
}

juce::String BasePanel::GetSelectedRangeText() const {
    // A range without width counts as none, so a drag that has not left its anchor tick gives no
    // text.
    if (ownStart == ownEnd || ownStart < 0) return {};
    return TRANS("Selected Range") + ": " + FormatSecondsRange(TickToSeconds(ownStart), TickToSeconds(ownEnd));
}

void BasePanel::PaintCollectiveSelection(juce::Graphics& g, int height) const {
    PaintTickRange(g, BasePanelAxis(*this, mainStatus), ownStart, ownEnd, height, juce::Colour(0xff000000));
}

void BasePanel::NotifyLoadingFinished(bool wasLoading) {
    // Only the change from loading to loaded is announced, and only if there is a value to read
    // out.
    if (!wasLoading || IsLoading() || GetValueTextAtPosition().isEmpty()) return;
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

void BasePanel::lookAndFeelChanged() {
    UpdateTitle();
}

std::unique_ptr<juce::AccessibilityHandler> BasePanel::createAccessibilityHandler() {
    // The lambda calls the virtual getter through this, so a derived panel supplies its text by
    // overriding GetAccessibleValueText alone.
    return MakeValueAccessibilityHandler(*this, [this] { return GetAccessibleValueText(); });
}

}  // namespace cantelo
