/*
 * Keeps a ruler, the track lanes, a scroll bar and a zoom slider on one horizontal view. The
 * slider's value is the scale and the scroll bar's current range is the visible time in seconds;
 * whatever zooms or scrolls changes one of these two controls, and their listener callbacks pass
 * the result on to the lanes and the ruler. Many of these changes are notified asynchronously, so
 * the controls can be ahead of what the lanes show until the message loop runs. A new scale also
 * changes how many seconds fit, so the slider's callback goes on to recompute the scroll bar's
 * range.
 */
#include "app/trackview/EventDisplayArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/common/Config.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/trackview/TimelineCommandIDs.h"
#include "app/transport/IPlayControl.h"

namespace cantelo {

namespace {

// The scroll bar counts in seconds, so one arrow step is a hundredth of a second at any zoom.
constexpr double kSingleStepSeconds = 0.01;
constexpr double kLowestScale = 1.0;
constexpr double kHighestScale = 10000.0;
constexpr double kZoomInFactor = 1.2;
constexpr double kZoomOutFactor = 0.8;
constexpr int kZoomButtonSize = 14;
constexpr int kZoomShareOfWidth = 6;
constexpr int kNarrowestZoom = 30;
constexpr int kWidestZoom = 140;
// Any other mode keeps the cursor stationary.
constexpr int kPageScrollMode = 0;

const juce::Colour kCursorColour{0xffffffff};
constexpr float kCursorWidth = 1.5f;
constexpr float kCursorTop = 2.0f;
// Taken off the area's height to give the line's length: starting at 2, the line ends 14 pixels
// above the bottom, where the strip of kStripHeight begins.
constexpr float kCursorBottomGap = 16.0f;
constexpr float kCursorHeadHalfWidth = 4.5f;
constexpr float kCursorHeadTop = 1.0f;
constexpr float kCursorHeadTip = 7.0f;

// Any range of whole length inside [0, total], shifted in from whichever side it crossed.
juce::Range<double> ConstrainInto(juce::Range<double> range, double total) {
    // A range too long to fit is settled first, so at most one of the two shifts applies. With a
    // total of 180, -3 to 7 becomes 0 to 10, and 175 to 185 becomes 170 to 180.
    if (range.getLength() >= total) return {0.0, total};
    if (range.getStart() < 0.0) range = range.movedToStartAt(0.0);
    if (range.getEnd() > total) range = range.movedToEndAt(total);
    return range;
}

}  // namespace

EventDisplayArea::EventDisplayArea(ITrackControl& t, IPlayControl& p, juce::ApplicationCommandManager& commandManager)
    : tracks(t), play(p), timeAxis(p, t, &gridMode) {
    scrollBar.setAutoHide(false);
    scrollBar.setSingleStepSize(kSingleStepSeconds);
    // The start values of the scroll bar and the slider are set without notification, since both
    // callbacks use content, which does not exist yet.
    scrollBar.setRangeLimits(0.0, kShortestScrollRange, juce::dontSendNotification);
    zoomSlider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    zoomSlider.setRange(kLowestScale, kHighestScale);
    // Puts 100 pixels per second at the middle of the slider's travel, although the range runs
    // from 1 to 10000.
    zoomSlider.setSkewFactorFromMidPoint(kInitialPixelsPerSecond);
    zoomSlider.setValue(kInitialPixelsPerSecond, juce::dontSendNotification);
    zoomSlider.setDoubleClickReturnValue(true, kInitialPixelsPerSecond);
    zoomInButton.setCommandToTrigger(&commandManager, TimelineCommandIDs::ZoomInHorizontal, true);
    zoomOutButton.setCommandToTrigger(&commandManager, TimelineCommandIDs::ZoomOutHorizontal, true);
    addAndMakeVisible(timeAxis);
    addAndMakeVisible(scrollBar);
    addAndMakeVisible(zoomSlider);
    addAndMakeVisible(zoomInButton);
    addAndMakeVisible(zoomOutButton);
    scrollBar.addListener(this);
    zoomSlider.addListener(this);
    // The lanes get a pointer to gridMode, as the ruler did, so both read the current mode without
    // being told of a change.
    content = std::make_unique<EventDisplayContent>(tracks, commandManager, &gridMode);
    addAndMakeVisible(*content);
    ReadSettings();
    SetTitles();
    // The lanes, the time axis and the cursor keep their pixels between frames: a frame in
    // which only the cursor moves paints its two strips.
    LayerImageCache::Attach(*this);
}

EventDisplayArea::~EventDisplayArea() {
    scrollBar.removeListener(this);
    zoomSlider.removeListener(this);
    // Released here because content is declared before gridMode and would otherwise be destroyed
    // after the value it points to.
    content.reset();
}

void EventDisplayArea::ReadSettings() {
    Config& config = Config::GetInstance();
    autoScroll = config.GetNeedAutoScroll();
    autoScrollMode = config.GetAutoScrollMode();
}

void EventDisplayArea::SetTitles() {
    scrollBar.setTitle(TRANS("Horizontal Scroll on Timeline"));
    zoomSlider.setTitle(TRANS("Horizontal Zoom on Timeline"));
    zoomInButton.setTitle(TRANS("Zoom In Horizontal on Timeline"));
    zoomOutButton.setTitle(TRANS("Zoom Out Horizontal on Timeline"));
}

// The settings and translated titles are cached, so a change to either shows only once this
// callback has run.
void EventDisplayArea::lookAndFeelChanged() {
    ReadSettings();
    SetTitles();
}

double EventDisplayArea::GetPixelsPerSecond() const {
    return zoomSlider.getValue();
}

void EventDisplayArea::SetPixelsPerSecond(double pixelsPerSecond) {
    // The slider clamps to its limits and returns the new value at once, while the lanes keep the
    // old scale until the asynchronous callback.
    zoomSlider.setValue(pixelsPerSecond, juce::sendNotificationAsync);
}

double EventDisplayArea::GetViewStart() const {
    return content->GetViewStart();
}

juce::Rectangle<int> EventDisplayArea::GetStripBounds() const {
    const int strip = std::min(getHeight(), kStripHeight);
    return {0, getHeight() - strip, getWidth(), strip};
}

juce::Rectangle<int> EventDisplayArea::GetRulerBounds() const {
    return {0, 0, getWidth(), std::min(getHeight(), kRulerHeight)};
}

void EventDisplayArea::resized() {
    const int w = getWidth();
    const int h = getHeight();
    // The strip is filled from the right. At a width of 600 the slider gets 100: zoom in takes 586
    // to 600, the slider 486 to 586, zoom out 472 to 486, and the scroll bar the 472 that remain.
    // The buttons need a sixth of the width to exceed 30, so they are hidden at 180 and shown at
    // 186.
    const int zoomWidth = juce::jlimit(kNarrowestZoom, kWidestZoom, w / kZoomShareOfWidth);
    const bool showButtons = w / kZoomShareOfWidth > kNarrowestZoom;
    zoomInButton.setVisible(showButtons);
    zoomOutButton.setVisible(showButtons);

    const int strip = std::min(h, kStripHeight);
    const int stripY = h - strip;
    int right = w;
    if (showButtons) {
        const int size = std::min(w, kZoomButtonSize);
        zoomInButton.setBounds(w - size, stripY, size, strip);
        right -= size;
    }
    const int sliderWidth = std::min(zoomWidth, right);
    zoomSlider.setBounds(right - sliderWidth, stripY, sliderWidth, strip);
    right -= sliderWidth;
    if (showButtons) {
        const int size = std::min(right, kZoomButtonSize);
        zoomOutButton.setBounds(right - size, stripY, size, strip);
        right -= size;
    }
    scrollBar.setBounds(0, stripY, right, strip);

    const int above = h - strip;
    const int ruler = std::min(above, kRulerHeight);
    timeAxis.setBounds(0, 0, w, ruler);
    content->setBounds(0, ruler, w, above - ruler);
    // The width decides how many seconds are visible, so the scroll bar's range is worked out
    // again.
    UpdateHorizontalScrollBar();
}

void EventDisplayArea::UpdateHorizontalScrollBar() {
    // Starting from the present limit means the scrollable range only grows here; deleting or
    // shortening a track does not pull the view back.
    double total = std::max(scrollBar.getMaximumRangeLimit(), kShortestScrollRange);
    for (int i = 0; i < tracks.GetTrackCount(); ++i) total = std::max(total, tracks.GetTrackLength(i));
    if (!(total > 0.0)) total = 0.0;
    if (scrollBar.getRangeLimit() != juce::Range<double>(0.0, total)) {
        const juce::Range<double> current = scrollBar.getCurrentRange();
        scrollBar.setRangeLimits(0.0, total, juce::dontSendNotification);
        scrollBar.setCurrentRange(current, juce::sendNotificationSync);
    }
    const double length = getWidth() / content->GetPixelsPerSecond();
    const juce::Range<double> old = scrollBar.getCurrentRange();
    const double s = old.getStart();
    const double e = old.getEnd();
    // With 10 to 20 visible, the cursor at 12 and a new length of 5, the start becomes 12 - 0.2 *
    // 5 = 11, so the cursor stays a fifth of the way across. With the cursor elsewhere the start
    // is 12.5, which keeps the centre at 15. An empty old range fails the test, so nothing is
    // divided by zero.
    const double p = playPosition;
    // The cursor keeps its place on screen while it shows; otherwise the centre stays.
    const double start = s <= p && p < e ? p - (p - s) / (e - s) * length : s + (e - s - length) / 2.0;
    scrollBar.setCurrentRange(ConstrainInto({start, start + length}, total), juce::sendNotificationAsync);
}

void EventDisplayArea::scrollBarMoved(juce::ScrollBar*, double newRangeStart) {
    content->SetViewStart(newRangeStart);
    timeAxis.SetViewStart(newRangeStart);
    const juce::Range<double> visible = scrollBar.getCurrentRange();
    // Reaching the end adds one more view length, so scrolling can go on past the last event: a
    // view of 170 to 180 with a limit of 180 raises the limit to 190. It is done silently so that
    // this callback is not entered again.
    if (visible.getEnd() >= scrollBar.getMaximumRangeLimit())
        scrollBar.setRangeLimits(0.0, scrollBar.getMaximumRangeLimit() + visible.getLength(),
                                 juce::dontSendNotification);
    repaint();
}

void EventDisplayArea::sliderValueChanged(juce::Slider*) {
    const double scale = zoomSlider.getValue();
    // The lanes need the new scale before UpdateHorizontalScrollBar, which divides the width by
    // their value.
    content->SetPixelsPerSecond(scale);
    timeAxis.SetPixelsPerSecond(scale);
    UpdateHorizontalScrollBar();
    repaint();
}

void EventDisplayArea::SetPlayPosition(double seconds) {
    const double oldPosition = playPosition;
    playPosition = seconds;
    if (seconds != timeAxis.GetPlayPosition()) timeAxis.SetPlayPosition(seconds);
    const juce::Range<double> visible = scrollBar.getCurrentRange();
    const double length = visible.getLength();
    const double total = scrollBar.getMaximumRangeLimit();
    // The limit has to grow before the view is moved, because the scroll bar clips its current
    // range to its limits. With a limit of 180 and 10 seconds visible, position 170 raises it to
    // 190.
    if (seconds >= total - length) scrollBar.setRangeLimits(0.0, total + length, juce::dontSendNotification);
    const bool outside = seconds < visible.getStart() || seconds >= visible.getEnd();
    if (autoScroll && play.IsPlaying()) {
        if (autoScrollMode != kPageScrollMode) {
            // The cursor stays in the middle while the lanes move under it, except in the first
            // half view, where the start is held at 0 and the cursor travels.
            const double start = std::max(seconds - length / 2.0, 0.0);
            // Synchronous, so the lanes already have the new view start when the strips below are
            // computed.
            scrollBar.setCurrentRange({start, start + length}, juce::sendNotificationSync);
        } else if (outside) {
            // In page mode the view stands still until the cursor leaves it, then the cursor's
            // position becomes the left edge.
            scrollBar.setCurrentRangeStart(seconds, juce::sendNotificationAsync);
        }
    } else if (outside) {
        scrollBar.setCurrentRange({seconds, seconds + length}, juce::sendNotificationAsync);
    }
    // Only the cursor's old and new places change unless the view moves, which repaints
    // everything anyway.
    const double scale = content->GetPixelsPerSecond();
    // Each strip is 12 pixels wide and starts 6 before the truncated position, which covers the
    // head and the lost fraction: at 100.7 the head spans 96.2 to 105.2 and the strip 94 to 106.
    const auto stripAt = [&](double time) {
        const int x = static_cast<int>((time - content->GetViewStart()) * scale);
        return juce::Rectangle<int>(x - static_cast<int>(kCursorHeadHalfWidth) - 2, 0,
                                    2 * static_cast<int>(kCursorHeadHalfWidth) + 4, getHeight());
    };
    repaint(stripAt(oldPosition));
    repaint(stripAt(seconds));
}

void EventDisplayArea::SetScrollY(double pixels) {
    content->SetScrollOffset(pixels);
    // The flag here means refresh only, the opposite of the one Refresh takes: the existing lanes
    // are kept and read their tracks again.
    content->RebuildLanes(true);
    content->LayOutLanes();
    content->repaint();
    if (IsBarsMode()) repaint();
    UpdateHorizontalScrollBar();
}

void EventDisplayArea::SetTrackHeight(double pixels) {
    content->SetTrackHeight(pixels);
    content->RebuildLanes(true);
    content->LayOutLanes();
    content->repaint();
    if (IsBarsMode()) repaint();
    UpdateHorizontalScrollBar();
}

void EventDisplayArea::Refresh(bool rebuild) {
    content->Refresh(rebuild);
    if (IsBarsMode() && !rebuild) repaint();
    UpdateHorizontalScrollBar();
}

void EventDisplayArea::ZoomHorizontal(bool zoomIn) {
    // The slider holds the result between 1 and 10000. One step in and one step out take 100 to
    // 120 and then to 96.
    zoomSlider.setValue(zoomSlider.getValue() * (zoomIn ? kZoomInFactor : kZoomOutFactor), juce::sendNotificationAsync);
}

void EventDisplayArea::ZoomBy(double factor) {
    // Synchronous, so the lanes already have the new scale when this returns.
    zoomSlider.setValue(zoomSlider.getValue() * factor, juce::sendNotificationSync);
}

void EventDisplayArea::ResetHorizontalView() {
    // This is the length at the old scale; if the scale changes, the slider's callback works out
    // the length for the new one.
    const double length = scrollBar.getCurrentRange().getLength();
    zoomSlider.setValue(kInitialPixelsPerSecond, juce::sendNotificationAsync);
    scrollBar.setCurrentRange({0.0, length}, juce::sendNotificationAsync);
}

void EventDisplayArea::ScrollBy(double seconds) {
    scrollBar.setCurrentRangeStart(scrollBar.getCurrentRangeStart() + seconds, juce::sendNotificationAsync);
}

void EventDisplayArea::SetGridMode(int mode) {
    gridMode = mode;
    repaint();
}

void EventDisplayArea::HandleMouseWheel(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) {
    // The event may come from another component, so its position is converted before it is
    // compared with the bounds here.
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    if (zoomSlider.getBounds().contains(at)) return;
    const bool overStripOrRuler = scrollBar.getBounds().contains(at) || GetRulerBounds().contains(at);
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    const bool horizontalWheel = std::abs(wheel.deltaX) > epsilon;
    if (!e.mods.isCtrlDown()) {
        double seconds = 0.0;
        // The wheel's delta is taken as seconds, so a delta of 0.5 moves the view half a second at
        // any zoom. A plain vertical turn over the lanes leaves the horizontal view as it is.
        if (horizontalWheel)
            seconds = wheel.deltaX;
        else if (e.mods.isShiftDown() || overStripOrRuler)
            seconds = wheel.deltaY;
        else
            return;
        scrollBar.setCurrentRangeStart(scrollBar.getCurrentRangeStart() - seconds, juce::sendNotificationSync);
    } else if (horizontalWheel || e.mods.isShiftDown() || overStripOrRuler) {
        // Handing the turn to the slider applies the slider's own wheel step and limits, and its
        // callback then updates the view.
        zoomSlider.mouseWheelMove(e.getEventRelativeTo(&zoomSlider), wheel);
    }
}

void EventDisplayArea::paint(juce::Graphics& g) {
    FillAllDirect(g, findColour(LookAndFeel_NW::FrameBackground));
}

void EventDisplayArea::paintOverChildren(juce::Graphics& g) {
    // Uses the lanes' own view start and scale rather than the controls' values, so the cursor
    // stays in line with the events while an asynchronous change is pending.
    const auto x = static_cast<float>((playPosition - content->GetViewStart()) * content->GetPixelsPerSecond());
    g.setColour(kCursorColour);
    g.fillRect(x - kCursorWidth / 2.0f, kCursorTop, kCursorWidth, static_cast<float>(getHeight()) - kCursorBottomGap);
    juce::Path head;
    head.addTriangle(x - kCursorHeadHalfWidth, kCursorHeadTop, x + kCursorHeadHalfWidth, kCursorHeadTop, x,
                     kCursorHeadTip);
    g.fillPath(head);
}

}  // namespace cantelo
