/*
 * Moves and zooms the main panel's common view in answer to the wheel, pinches, drags, the edge
 * timer and the play position. The two scroll bars hold the view itself: scrolling goes through
 * MoveStart, while zooming changes a slider and then recomputes the visible length. Both ways end
 * in UpdateVisibleRange, which fits the range to the axis and calls ViewChanged to copy it into
 * the shared status and lay out the panels. A zoom around the mouse needs its anchor stored before
 * the slider moves, since the zoom handler uses it up.
 */
#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/VibratoPanel.h"
#include "app/songview/MainPanel.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/editorbase/ClippedField.h"
#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/editorbase/PlayPositionPanel.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"

namespace cantelo {

namespace Nav = MainPanelNavigation;

namespace {

// One scroll step is a twentieth of what is shown, so 1920 visible ticks give a step of 96.
constexpr double kSingleStepShare = 0.05;
constexpr double kHorizontalInterval = 0.1;
constexpr double kVerticalInterval = 0.001;
constexpr double kButtonSteps = 10.0;
constexpr int kEdgeZone = 25;
// Exactly on the area's edge the pointer is 25 pixels into the zone, so each timer tick scrolls
// 25/375, a fifteenth of a step; further out it goes faster.
constexpr double kEdgeSpeedDivisor = 375.0;
constexpr int kAutoScrollPeriodMs = 100;

Nav::Range TotalOf(const juce::ScrollBar& bar) {
    const auto range = bar.getRangeLimit();
    return {range.getStart(), range.getEnd()};
}

Nav::Range VisibleOf(const juce::ScrollBar& bar) {
    const auto range = bar.getCurrentRange();
    return {range.getStart(), range.getEnd()};
}

}  // namespace

// The play position goes from seconds to ticks through the score's tempo track; without a time or
// a tempo track the result is 0.
double MainPanel::GetPlayPositionTick() const {
    const double seconds = pluginStatus.GetPosition().getTimeInSeconds().orFallback(0.0);
    const TempoTrack* tempo = track.GetScore().tempoTrack;
    return tempo != nullptr ? tempo->SecondsToClock(seconds) : 0.0;
}

// The limit depends on the visible end as well as on the song, so a song that gets shorter does
// not pull the view back. Nothing is notified here, so scrollBarMoved does not run and the panels
// are not laid out again.
void MainPanel::SetScrollLimits() {
    const double limit =
        Nav::ScrollLimit(track.GetScore().GetEndClock(), horizontalScrollBar.getCurrentRange().getEnd());
    if (horizontalScrollBar.getRangeLimit() == juce::Range<double>(0.0, limit)) return;
    // Read before the limits change, because setRangeLimits also squeezes the bar's current range
    // into the new limits.
    const auto visible = horizontalScrollBar.getCurrentRange();
    horizontalScrollBar.setRangeLimits(0.0, limit, juce::dontSendNotification);
    const auto moved = Nav::MoveInside(visible.getStart(), visible.getLength(), {0.0, limit});
    horizontalScrollBar.setCurrentRange(moved.start, moved.Length(), juce::dontSendNotification);
}

// Recomputes the visible length from the area's pixels and the zoom slider, then places it around
// the anchor, or around the centre when there is none.
void MainPanel::UpdateVisibleRange(bool horizontal, std::optional<double> anchor) {
    juce::ScrollBar& bar = horizontal ? horizontalScrollBar : verticalScrollBar;
    const double length = horizontal ? Nav::HorizontalLength(editingArea.getWidth(), horizontalZoom.getValue())
                                     : Nav::VerticalLength(editingArea.getHeight(), verticalZoom.getValue());
    const auto result = Nav::Zoom(VisibleOf(bar), TotalOf(bar), length, anchor, horizontal);
    // The limits go first: the bar clips its current range to them, so a view reaching into newly
    // grown room would otherwise be cut. Both calls stay silent, as a notification would come back
    // here through scrollBarMoved.
    if (!(result.total == TotalOf(bar)))
        bar.setRangeLimits(result.total.start, result.total.end, juce::dontSendNotification);
    bar.setCurrentRange(result.visible.start, result.visible.Length(), juce::dontSendNotification);
    // UpdateAutoScroll takes its speed from this step, so edge scrolling slows down as the view is
    // zoomed in.
    bar.setSingleStepSize(kSingleStepShare * result.visible.Length());
    ViewChanged();
}

// The status gets the new range before any panel is laid out, so whatever reads it during the
// layout sees the new view. Ticks are cut to whole numbers, pitch positions stay fractional.
void MainPanel::ViewChanged() {
    const auto h = horizontalScrollBar.getCurrentRange();
    const auto v = verticalScrollBar.getCurrentRange();
    status.visibleStartClock = static_cast<int>(h.getStart());
    status.visibleEndClock = std::max(status.visibleStartClock, static_cast<int>(h.getEnd()));
    status.visibleTop = v.getStart();
    status.visibleBottom = v.getEnd();
    noteArea->UpdateLayout();
    vibratoPanel->LayoutSimplifiedBlocks();
    markPanel->UpdateAllMarkPositions();
    ++viewRepaints;
    repaint();
}

// Keeps the length and stops at the ends of the axis: on an axis of 0 to 122880, a view 10000 long
// asked to start at 120000 starts at 112880. With a notification the layout follows through
// scrollBarMoved, at once for Sync and later for Async.
void MainPanel::MoveStart(juce::ScrollBar& bar, double start, juce::NotificationType notification) {
    const auto moved = Nav::MoveInside(start, bar.getCurrentRangeSize(), TotalOf(bar));
    bar.setCurrentRange(moved.start, moved.Length(), notification);
}

void MainPanel::ScrollBy(double ticks, double pitch) {
    MoveStart(horizontalScrollBar, horizontalScrollBar.getCurrentRangeStart() + ticks, juce::sendNotificationAsync);
    MoveStart(verticalScrollBar, verticalScrollBar.getCurrentRangeStart() + pitch, juce::sendNotificationAsync);
}

// The bar has already moved. Going through the zoom path with an unchanged length lets the axis
// grow when the right end is reached, and brings the layout up to date.
void MainPanel::scrollBarMoved(juce::ScrollBar* bar, double) {
    if (bar == &horizontalScrollBar)
        UpdateVisibleRange(true, GetPlayPositionTick());
    else
        UpdateVisibleRange(false);
}

// The stored mouse anchor serves one zoom change and is then dropped, so a later change not made
// with the mouse falls back to the play position.
void MainPanel::HorizontalZoomChanged() {
    double anchor = GetPlayPositionTick();
    if (horizontalZoomCenter == 1 && zoomAnchorSet) {
        anchor = zoomAnchor;
        zoomAnchorSet = false;
    }
    UpdateVisibleRange(true, anchor);
    controller.PanelStatusChanged();
}

void MainPanel::VerticalZoomChanged() {
    UpdateVisibleRange(false);
    controller.PanelStatusChanged();
}

// Turns a panel x into the tick under it. With 0 to 1920 ticks over an area 800 wide starting at x
// 100, x 300 gives 200 / 800 * 1920 = 480. An x outside the area counts as its nearer edge, and a
// zero width gives the visible start instead of a division by zero.
void MainPanel::StoreZoomAnchor(int x) {
    if (horizontalZoomCenter != 1) return;
    const auto visible = horizontalScrollBar.getCurrentRange();
    const int width = editingArea.getWidth();
    const int clamped = juce::jlimit(editingArea.getX(), editingArea.getRight(), x);
    zoomAnchor = width == 0 ? visible.getStart()
                            : visible.getStart() + double(clamped - editingArea.getX()) / width * visible.getLength();
    zoomAnchorSet = true;
}

// A slider already at its limit does not move and reports no change, so nothing would use up the
// anchor and a later zoom would pick it up.
void MainPanel::ClearZoomAnchorIfUnchanged(double oldZoom) {
    if (juce::approximatelyEqual(horizontalZoom.getValue(), oldZoom)) zoomAnchorSet = false;
}

bool MainPanel::IsOverTop(juce::Point<int> position) const {
    return markPanel->getBounds().contains(position) || horizontalScrollBar.getBounds().contains(position);
}

// The same event can arrive here more than once through different components. Screen coordinates
// are compared because local ones differ from component to component.
bool MainPanel::IsRepeatedGesture(const juce::MouseEvent& e) {
    const auto position = e.getScreenPosition().toFloat();
    if (e.eventTime == lastGestureTime && position == lastGesturePosition) return true;
    lastGestureTime = e.eventTime;
    lastGesturePosition = position;
    return false;
}

// Events over the zoom sliders are left to the sliders. Everything else is classified first, then
// handed to a slider or turned into a scroll.
void MainPanel::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    if (IsRepeatedGesture(e)) return;
    const auto position = e.getEventRelativeTo(this).getPosition();
    if (!getLocalBounds().contains(position) || horizontalZoom.getBounds().contains(position) ||
        verticalZoom.getBounds().contains(position))
        return;
    Nav::WheelInput input;
    input.deltaX = wheel.deltaX;
    input.deltaY = wheel.deltaY;
    input.ctrl = e.mods.isCtrlDown();
    input.shift = e.mods.isShiftDown();
    input.overTop = IsOverTop(position);
    input.reverseScroll = reverseScroll;
    input.reverseHorizontalZoom = reverseHorizontalZoom;
    input.reverseVerticalZoom = reverseVerticalZoom;
    const auto action = Nav::ClassifyWheel(input);
    const double oldZoom = horizontalZoom.getValue();
    auto forwarded = wheel;
    switch (action.kind) {
        case Nav::WheelAction::None: return;
        case Nav::WheelAction::HorizontalZoomAsIs:
            StoreZoomAnchor(position.x);
            horizontalZoom.mouseWheelMove(e.getEventRelativeTo(&horizontalZoom), wheel);
            ClearZoomAnchorIfUnchanged(oldZoom);
            return;
        case Nav::WheelAction::HorizontalZoom:
            StoreZoomAnchor(position.x);
            // Only the vertical delta is replaced, so the slider sees the direction ClassifyWheel
            // settled on, with the other wheel details unchanged.
            forwarded.deltaY = action.zoomDelta;
            horizontalZoom.mouseWheelMove(e.getEventRelativeTo(&horizontalZoom), forwarded);
            ClearZoomAnchorIfUnchanged(oldZoom);
            return;
        case Nav::WheelAction::VerticalZoom:
            forwarded.deltaY = action.zoomDelta;
            verticalZoom.mouseWheelMove(e.getEventRelativeTo(&verticalZoom), forwarded);
            return;
        case Nav::WheelAction::Scroll:
            // The scroll amounts are subtracted, so a positive one moves the view left or up, the
            // opposite of ScrollBy.
            if (action.scrollTicks != 0.0)
                MoveStart(horizontalScrollBar, horizontalScrollBar.getCurrentRangeStart() - action.scrollTicks,
                          juce::sendNotificationSync);
            if (action.scrollPitch != 0.0)
                MoveStart(verticalScrollBar, verticalScrollBar.getCurrentRangeStart() - action.scrollPitch,
                          juce::sendNotificationSync);
            return;
    }
}

// A pinch over the piano keys zooms vertically, elsewhere horizontally. The signs differ: a scale
// of 1.1 lowers the vertical slider by 0.01 but raises the horizontal one by 1.
void MainPanel::mouseMagnify(const juce::MouseEvent& e, float scaleFactor) {
    if (IsRepeatedGesture(e)) return;
    const auto position = e.getEventRelativeTo(this).getPosition();
    if (keys->getBounds().contains(position)) {
        verticalZoom.setValue(verticalZoom.getValue() + (1.0 - scaleFactor) * kVerticalInterval * 100.0,
                              juce::sendNotificationSync);
        return;
    }
    const double oldZoom = horizontalZoom.getValue();
    StoreZoomAnchor(position.x);
    horizontalZoom.setValue(oldZoom - (1.0 - scaleFactor) * kHorizontalInterval * 100.0, juce::sendNotificationSync);
    ClearZoomAnchorIfUnchanged(oldZoom);
}

void MainPanel::mouseDown(const juce::MouseEvent& e) {
    lastDragPosition = e.getEventRelativeTo(this).position;
    dragStarted = true;
    dragAxisChosen = false;
    if (!IsInside(*noteArea, e)) noteArea->CommitLyricEdit(false);
}

// A drag over the mark panel pans or zooms, unless one of its lanes is dragging something of its
// own; other drags may scroll at the edges.
void MainPanel::mouseDrag(const juce::MouseEvent& e) {
    if (!e.mouseWasDraggedSinceMouseDown()) return;
    if (controlStatus.GetEditMode() == ControlPanelStatus::Vibrato && vibratoPanel->IsOverSimplifiedBlock(e)) return;
    bool laneDragging = false;
    for (int i = 0; i < 4; ++i) laneDragging = laneDragging || markPanel->GetLane(i).IsDragging();
    const bool onStrip = e.eventComponent == markPanel.get() || (IsInside(*markPanel, e) && !laneDragging);
    if (onStrip && dragStarted) {
        DragMarkLanes(e);
        return;
    }
    UpdateAutoScroll(e);
}

void MainPanel::DragMarkLanes(const juce::MouseEvent& e) {
    const auto now = e.getEventRelativeTo(this).position;
    const float dx = now.x - lastDragPosition.x, dy = now.y - lastDragPosition.y;
    // The first movement fixes the axis until the button is released; equal distances count as
    // horizontal.
    if (!dragAxisChosen) {
        dragVertical = std::abs(dy) > std::abs(dx);
        dragAxisChosen = true;
    }
    if (dragVertical) {
        horizontalZoom.setValue(horizontalZoom.getValue() + dy * kHorizontalInterval, juce::sendNotificationAsync);
    } else if (markPanel->getWidth() > 0) {
        // The content follows the pointer: 100 pixels to the right on a panel 800 wide showing
        // 1920 ticks moves the start back by 240. The shift is rounded to whole ticks.
        const auto visible = horizontalScrollBar.getCurrentRange();
        MoveStart(horizontalScrollBar,
                  visible.getStart() - std::round(visible.getLength() * dx / markPanel->getWidth()),
                  juce::sendNotificationAsync);
    }
    // Each event works on the distance since the previous one, so the position must be renewed
    // after both kinds of drag.
    lastDragPosition = now;
}

void MainPanel::UpdateAutoScroll(const juce::MouseEvent& e) {
    // Cleared on each drag event, so the scrolling ends once the pointer leaves the edge zone.
    autoScrollX = 0.0;
    autoScrollY = 0.0;
    const auto press = e.getEventRelativeTo(this).getMouseDownPosition();
    const auto at = e.getEventRelativeTo(this).getPosition();
    const auto titleFree = markPanel->getBounds().withTrimmedLeft(kMarkTitleWidth);
    const bool pressedInArea = editingArea.contains(press);
    if (!pressedInArea && !titleFree.contains(press)) return;
    // Gives a signed speed, zero outside the two edge zones. The pointer must also have moved
    // towards that edge since the press, so pressing inside a zone does not scroll by itself. With
    // a step of 96 and the pointer on the high edge the result is 25 * 96 / 375 = 6.4.
    const auto speed = [](int pos, int low, int high, int pressPos, double step) {
        if (pos >= high - kEdgeZone && pos > pressPos) return (pos - high + kEdgeZone) * step / kEdgeSpeedDivisor;
        if (pos <= low + kEdgeZone && pos < pressPos) return (pos - low - kEdgeZone) * step / kEdgeSpeedDivisor;
        return 0.0;
    };
    autoScrollX =
        speed(at.x, editingArea.getX(), editingArea.getRight(), press.x, horizontalScrollBar.getSingleStepSize());
    const int mode = controlStatus.GetEditMode();
    if (pressedInArea && (mode == ControlPanelStatus::Note || mode == ControlPanelStatus::Pitch))
        autoScrollY =
            speed(at.y, editingArea.getY(), editingArea.getBottom(), press.y, verticalScrollBar.getSingleStepSize());
    // A running timer is left alone, because starting it again resets its countdown and steady
    // dragging would hold back the ticks.
    if (!isTimerRunning()) startTimer(kAutoScrollPeriodMs);
}

// Keeps scrolling while the pointer rests in an edge zone and sends no drag events. It stops
// itself on the first tick with both speeds at zero, which is how mouseUp ends it.
void MainPanel::timerCallback() {
    if (autoScrollX == 0.0 && autoScrollY == 0.0) {
        stopTimer();
        return;
    }
    ScrollBy(autoScrollX, autoScrollY);
}

void MainPanel::mouseUp(const juce::MouseEvent& e) {
    autoScrollX = 0.0;
    autoScrollY = 0.0;
    dragStarted = false;
    dragAxisChosen = false;
    dragVertical = false;
    if (e.mods.isPopupMenu()) ShowContextMenu(e);
}

// The view moves first, with its layout done synchronously, so the positions and the line are set
// against the new view. The line is told only when the tick has changed.
void MainPanel::UpdateScrollPosition(bool force) {
    const double p = GetPlayPositionTick();
    const auto state = pluginStatus.GetPlayState();
    const bool playing = state == PluginStatus::kPlaying || state == PluginStatus::kPlayingFromEditor;
    if (const auto start =
            Nav::FollowPlayPosition(p, VisibleOf(horizontalScrollBar), needAutoScroll, playing, autoScrollMode, force))
        MoveStart(horizontalScrollBar, *start, juce::sendNotificationSync);
    SendPositions();
    if (p != lastLinePosition) {
        lastLinePosition = p;
        playPositionLine->SetPosition(p);
    }
}

void MainPanel::SendPositions() {
    const double seconds = pluginStatus.GetPosition().getTimeInSeconds().orFallback(0.0);
    markPanel->SetPosition(seconds);
    noteArea->SetPosition(seconds);
    // The adjustment edit modes that PanelState::For takes; the panel of each has to be a
    // ClippedField, as the cast result is used directly.
    for (const int kind : {1, 7, 8, 9, 6, 12}) dynamic_cast<ClippedField*>(GetModePanel(kind))->SetPosition(seconds);
    pitchWithVibrato->SetPosition(seconds);
    collectiveSelection->SetPosition(seconds);
}

}  // namespace cantelo
