/*
 * Draws the time ruler and turns mouse gestures on it into a play position or a loop range. A
 * press in the top strip or on a marker fills previewStart and previewEnd, drags change them,
 * UpdateLoopMarkers shows them while a button is down, and CommitPreview stores them on release.
 * Drags on the rest of the ruler move the play position directly. The committed loop range lives
 * in the play control and is read again whenever the markers are placed, so code that changes the
 * range must call UpdateLoopMarkers afterwards.
 */
#include "app/trackview/TimeAxisComponent.h"

#include <algorithm>
#include <cmath>

#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/TimelineGrid.h"
#include "app/transport/IPlayControl.h"

namespace cantelo {

namespace {

const juce::Colour kStripGrey{0xff808080};
constexpr int kAnnounceDelayMs = 300;
constexpr float kRulerFontHeight = 14.0f;
constexpr int kLabelWidth = 50;
constexpr int kLabelHeight = 15;
constexpr int kMajorTickHeight = 8;
constexpr int kMinorTickHeight = 4;
constexpr int kMinorTicks = 10;
// In pixels per second: from this scale on, the labels show tenths.
constexpr double kTenthsFromScale = 200.0;
constexpr double kShortestAccessibleRange = 60.0;
constexpr double kSecondsPerMinute = 60.0;

}  // namespace

TimeAxisComponent::LoopMarker::LoopMarker(TimeAxisComponent& o, bool start) : owner(o), isStart(start) {
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void TimeAxisComponent::LoopMarker::paint(juce::Graphics& g) {
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto strip = static_cast<float>(kTopStripHeight);
    g.setColour(kStripGrey);
    g.fillRect(0.0f, 0.0f, w, strip);
    juce::Path flag;
    // The tip points down at the side that lies on the boundary, left for the start and right for
    // the end, which matches how UpdateLoopMarkers places the two.
    flag.addTriangle(0.0f, strip, w, strip, isStart ? 0.0f : w, h);
    g.fillPath(flag);
}

TimeAxisComponent::TimeAxisComponent(IPlayControl& p, ITrackControl& t, int* mode)
    : play(p), tracks(t), startMarker(*this, true), endMarker(*this, false), gridMode(mode) {
    addAndMakeVisible(startMarker);
    addAndMakeVisible(endMarker);
    // Mouse events of the markers arrive in this component's own handlers, which tell them apart
    // by eventComponent.
    startMarker.addMouseListener(this, true);
    endMarker.addMouseListener(this, true);
    SetTitles();
}

TimeAxisComponent::~TimeAxisComponent() {
    stopTimer();
    startMarker.removeMouseListener(this);
    endMarker.removeMouseListener(this);
}

void TimeAxisComponent::SetTitles() {
    setTitle(TRANS("Timeline"));
    startMarker.setTitle(TRANS("Loop Start"));
    endMarker.setTitle(TRANS("Loop End"));
}

void TimeAxisComponent::lookAndFeelChanged() {
    SetTitles();
}

void TimeAxisComponent::SetViewStart(double seconds) {
    viewStart = seconds;
    UpdateLoopMarkers();
}

void TimeAxisComponent::SetPixelsPerSecond(double scale) {
    pixelsPerSecond = scale;
    UpdateLoopMarkers();
}

void TimeAxisComponent::SetPlayPosition(double seconds) {
    if (seconds == playPosition) return;
    playPosition = seconds;
    // No announcement is made for movement during playback. When stopped, each new position
    // restarts the delay, so a quick run of changes is announced once, 300 ms after the last one.
    if (play.IsPlaying())
        stopTimer();
    else
        startTimer(kAnnounceDelayMs);
}

void TimeAxisComponent::timerCallback() {
    // Stopping first makes the repeating timer fire once per change.
    stopTimer();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

void TimeAxisComponent::UpdateLoopMarkers() {
    const juce::Range<double> range = play.GetLoopRange();
    double start = range.getStart();
    double end = range.getEnd();
    // A preview counts only while a button is held, so values left over from an earlier gesture
    // have no effect. Negative means no preview for that boundary.
    if (isMouseButtonDown(true)) {
        if (previewStart >= 0.0) start = previewStart;
        if (previewEnd >= 0.0) end = previewEnd;
    }
    startMarker.setBounds(XOf(start), 0, kMarkerWidth, kMarkerHeight);
    // Shifted left by its width so that its right edge, not its left, marks the loop end.
    endMarker.setBounds(XOf(end) - kMarkerWidth, 0, kMarkerWidth, kMarkerHeight);
    // Compares the committed range and not the preview, so dragging a marker is silent until the
    // release stores the new value. Updates that leave the range unchanged, such as scrolling,
    // announce nothing.
    const auto announce = [](LoopMarker& marker, double value) {
        if (value == marker.lastAnnouncedValue) return;
        marker.lastAnnouncedValue = value;
        if (auto* handler = marker.getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
    };
    announce(startMarker, range.getStart());
    announce(endMarker, range.getEnd());
}

void TimeAxisComponent::SetLoopBoundary(bool start, double seconds) {
    const juce::Range<double> range = play.GetLoopRange();
    seconds = std::max(seconds, 0.0);
    double newStart = range.getStart();
    double newEnd = range.getEnd();
    // The boundary being set wins and the other gives way to keep one second between them. With a
    // loop of 4 to 6, a start of 8 gives 8 to 9, and an end of 3 gives 2 to 3. An end below 1
    // becomes 1, which keeps the start from going negative.
    if (start) {
        newStart = seconds;
        newEnd = std::max(seconds + 1.0, range.getEnd());
    } else {
        newEnd = std::max(1.0, seconds);
        newStart = std::min(newEnd - 1.0, range.getStart());
    }
    play.SetLoopRange({newStart, std::max(newEnd, newStart)});
    UpdateLoopMarkers();
    repaint();
}

double TimeAxisComponent::GetMaximumTime(double seconds) {
    double longest = 0.0;
    for (int i = 0; i < tracks.GetTrackCount(); ++i) longest = std::max(longest, tracks.GetTrackLength(i));
    // Leaves at least a second beyond the given time and never drops below a minute, so the range
    // isn't empty in a project without tracks.
    return std::max({longest, seconds + 1.0, kShortestAccessibleRange});
}

juce::String TimeAxisComponent::FormatTimeText(double seconds) {
    seconds = std::max(seconds, 0.0);
    const double minutes = std::floor(seconds / kSecondsPerMinute);
    const double rest = seconds - kSecondsPerMinute * minutes;
    const double whole = std::floor(rest);
    // Tenths are cut off, not rounded, so 59.99 reads 0:59.9 and can't turn into 60 seconds. For
    // 125.37 the parts are 2, 5 and 3, giving 2:05.3.
    const int tenths = static_cast<int>((rest - whole) * 10.0);
    return juce::String::formatted("%d:%02d.%01d", static_cast<int>(minutes), static_cast<int>(whole), tenths);
}

double TimeAxisComponent::ParseTimeText(const juce::String& text) {
    const juce::String trimmed = text.trim();
    const int colon = trimmed.indexOfChar(':');
    // Without a colon the whole text is taken as seconds. Text that isn't a number reads as 0.
    if (colon < 0) return trimmed.getDoubleValue();
    return trimmed.substring(0, colon).getDoubleValue() * kSecondsPerMinute +
           trimmed.substring(colon + 1).getDoubleValue();
}

double TimeAxisComponent::SnappedTimeAt(float x) {
    // The mode is read through the pointer at each call, so a choice in the grid menu applies to
    // the next snap.
    return SnapTime(TimeAt(x), pixelsPerSecond, gridMode != nullptr ? *gridMode : -1, tracks);
}

void TimeAxisComponent::mouseDown(const juce::MouseEvent& e) {
    // Reset before the popup check, so that a right click also drops what the last gesture left
    // behind.
    previewStart = previewEnd = -1.0;
    pressInTopStrip = false;
    if (e.mods.isPopupMenu()) return;
    // Events from a marker carry marker coordinates, so they are converted to this component
    // first.
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    const juce::Rectangle<int> topStrip(0, 0, getWidth(), std::min(getHeight(), kTopStripHeight));
    if (e.eventComponent == this && getLocalBounds().contains(at) && topStrip.contains(at)) {
        pressInTopStrip = true;
        const double t = SnappedTimeAt(static_cast<float>(at.x));
        // The old loop is replaced on the press itself by an empty one at the snapped time, even
        // if no drag follows.
        play.SetLoopRange({t, t});
        previewStart = previewEnd = t;
        UpdateLoopMarkers();
    } else if (e.eventComponent == &startMarker || e.eventComponent == &endMarker) {
        const juce::Range<double> range = play.GetLoopRange();
        // Both ends are filled in because a marker drag changes just one, while CommitPreview
        // writes the pair.
        previewStart = range.getStart();
        previewEnd = range.getEnd();
    }
}

void TimeAxisComponent::mouseDrag(const juce::MouseEvent& e) {
    if (!e.mouseWasDraggedSinceMouseDown() || e.mods.isPopupMenu()) return;
    const juce::MouseEvent here = e.getEventRelativeTo(this);
    const float x = here.position.x;
    if (e.eventComponent == &startMarker) {
        previewStart = SnappedTimeAt(x);
        UpdateLoopMarkers();
    } else if (e.eventComponent == &endMarker) {
        previewEnd = SnappedTimeAt(x);
        UpdateLoopMarkers();
    } else if (pressInTopStrip) {
        const double anchor = TimeAt(here.mouseDownPosition.x);
        const double moved = SnappedTimeAt(x);
        // Ordering the two lets the drag run to the left of the press as well as to the right.
        previewStart = std::min(anchor, moved);
        previewEnd = std::max(anchor, moved);
        UpdateLoopMarkers();
    } else if (e.eventComponent == this) {
        // Takes effect during the drag, without a preview and without snapping to the grid.
        play.SetPlayPosition(TimeAt(x));
    }
    repaint();
}

void TimeAxisComponent::mouseUp(const juce::MouseEvent& e) {
    const bool onMarker = e.eventComponent == &startMarker || e.eventComponent == &endMarker;
    if (e.mods.isPopupMenu()) {
        if (onMarker || e.eventComponent == this) ShowGridMenu();
        return;
    }
    // A press without a real drag is not a commit; it falls through to the play position step
    // below, as does a drag that began below the top strip.
    if ((onMarker || (e.eventComponent == this && pressInTopStrip)) && e.mouseWasDraggedSinceMouseDown()) {
        CommitPreview();
        return;
    }
    const juce::Point<float> press = e.mouseDownPosition;
    if (press.x >= 0.0f && press.y >= 0.0f && press.x < static_cast<float>(getWidth()) &&
        press.y < static_cast<float>(getHeight()))
        play.SetPlayPosition(TimeAt(e.getEventRelativeTo(this).position.x));
}

void TimeAxisComponent::CommitPreview() {
    double start = previewStart;
    double end = previewEnd;
    // A marker may be dragged past the other one: a start pulled to 9 with the end at 6 is stored
    // as 6 to 9. Unlike SetLoopBoundary, this allows an empty loop.
    if (start > end) std::swap(start, end);
    start = std::max(start, 0.0);
    end = std::max(end, 0.0);
    play.SetLoopRange({start, std::max(start, end)});
    UpdateLoopMarkers();
}

void TimeAxisComponent::ShowGridMenu() {
    if (gridMode == nullptr) return;
    juce::PopupMenu menu;
    // The menu is asynchronous and this component may be gone by the time an entry is chosen.
    juce::Component::SafePointer<TimeAxisComponent> self(this);
    const auto choose = [self](int mode) {
        if (self == nullptr) return;
        *self->gridMode = mode;
        // The mode is kept outside this component and can be shared, so the parent is repainted
        // and not just the ruler.
        if (auto* parent = self->getParentComponent()) parent->repaint();
    };
    menu.addItem(TRANS("Seconds"), true, *gridMode == GridMode::Seconds, [choose] { choose(GridMode::Seconds); });
    menu.addItem(TRANS("Bars"), true, *gridMode == GridMode::Bars, [choose] { choose(GridMode::Bars); });
    const juce::Point<int> mouse = juce::Desktop::getMousePosition();
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({mouse.x, mouse.y, 1, 1})
                           .withParentComponent(getTopLevelComponent()));
}

void TimeAxisComponent::resized() {
    UpdateLoopMarkers();
}

void TimeAxisComponent::paint(juce::Graphics& g) {
    FillAllDirect(g, kStripGrey);
    // The strip above the ruler keeps the grey of the first fill. The height is held at zero when
    // the component is shorter than the strip.
    const juce::Rectangle<int> ruler(0, kTopStripHeight, getWidth(), std::max(getHeight() - kTopStripHeight, 0));
    g.setColour(findColour(LookAndFeel_NW::FrameBackground));
    FillRectDirect(g, ruler);
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font("Arial", kRulerFontHeight, juce::Font::plain));
    const double end = getWidth() / pixelsPerSecond + viewStart;
    if (gridMode != nullptr && *gridMode == GridMode::Bars) {
        tracks.DrawTimeScale(g, ruler.toFloat(), viewStart, end);
        return;
    }
    PaintSeconds(g, end);
}

void TimeAxisComponent::PaintSeconds(juce::Graphics& g, double end) {
    const double interval = GetSecondsTickInterval(pixelsPerSecond);
    const bool tenths = pixelsPerSecond >= kTenthsFromScale;
    const int height = getHeight();
    // Starts at the tick at or before the left edge, so a label or minor ticks reaching into view
    // aren't lost. With an interval of 5 and a view from 12.3, n starts at 2 and the first tick is
    // at 10. Multiplying n, not adding up intervals, keeps rounding errors from growing.
    for (double n = std::floor(viewStart / interval);; ++n) {
        const double b = n * interval;
        if (b >= end) break;
        const int x = XOf(b);
        juce::String label = FormatTimeText(b);
        if (!tenths) label = label.upToLastOccurrenceOf(".", false, false);
        g.drawText(label, x, kTopStripHeight, kLabelWidth, kLabelHeight, juce::Justification::centredLeft, true);
        g.fillRect(x, height - kMajorTickHeight, 1, kMajorTickHeight);
        // Nine ticks split the interval into ten parts; the tenth position is the next major tick.
        for (int i = 1; i < kMinorTicks; ++i)
            g.fillRect(XOf(b + i * interval / kMinorTicks), height - kMinorTickHeight, 1, kMinorTickHeight);
    }
}

}  // namespace cantelo
