/*
 * Joins the header list and the event area into one view with a shared vertical scroll bar and
 * zoom slider. The bar holds the vertical offset and the slider the zoom: wheel, commands and
 * automatic scrolling change these two, and their callbacks pass the result to both halves, which
 * keeps headers and lanes level. Sideways movement and the time scale are left to the event area.
 * Mouse gestures arrive through listeners on both halves, and a drag near an edge sets speeds that
 * a timer applies until the button is released.
 */
#include "app/trackview/TrackPanel.h"

#include <cmath>
#include <limits>

#include "app/common/Config.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/TimelineCommandIDs.h"
#include "app/transport/IPlayControl.h"

namespace cantelo {

namespace {

constexpr int kRulerHeight = 30;
constexpr int kStripSize = 14;
constexpr int kVerticalControlsMargin = kRulerHeight + kStripSize;
constexpr int kSmallestZoomControls = 90;
constexpr int kZoomSliderMinimum = 30;
constexpr int kZoomSliderMaximum = 140;
// juce::StretchableLayoutManager takes positive sizes as pixels and negative ones as shares of the
// total: the list prefers a quarter of the width but stays between 200 and 500 pixels.
constexpr double kListMinimum = 200.0, kListMaximum = 500.0, kListPreferred = -0.25;
constexpr double kResizerWidth = 3.0;
constexpr double kAreaMinimum = 150.0, kAreaMaximum = -0.99, kAreaPreferred = -0.75;
constexpr double kTrackHeightAtZero = 110.0;
constexpr double kTrackHeightPerZoom = 100.0;
constexpr double kWheelScrollPixels = 256.0;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr int kEdgeMargin = 25;
constexpr double kHorizontalEdgeSeconds = 10.0;  // per timer tick at 1 pixel per second, deepest into the margin
constexpr double kVerticalSpeedOffset = 0.2;
constexpr double kVerticalSpeedPixels = 100.0;

}  // namespace

TrackPanel::TrackPanel(ITrackControl& tracks, IPlayControl& play, juce::ApplicationCommandManager& commandManager,
                       TrackVoiceSources voiceSources)
    : trackList(tracks, voiceSources), eventArea(tracks, play, commandManager), trackControl(tracks), playControl(play) {
    verticalScrollBar.setAutoHide(false);
    verticalZoom.setRange(kMinimumVerticalZoom, kMaximumVerticalZoom, kVerticalZoomStep);
    // Puts the initial zoom at the middle of the slider's travel, whatever the limits on either
    // side.
    verticalZoom.setSkewFactorFromMidPoint(kInitialVerticalZoom);
    verticalZoom.setDoubleClickReturnValue(true, kInitialVerticalZoom);
    verticalZoom.setValue(kInitialVerticalZoom, juce::dontSendNotification);
    zoomInButton.setCommandToTrigger(&commandManager, TimelineCommandIDs::ZoomInVertical, true);
    zoomOutButton.setCommandToTrigger(&commandManager, TimelineCommandIDs::ZoomOutVertical, true);

    // The slider was set without notification and has no listener yet, so the first height is
    // passed to both halves by hand.
    const double height = TrackHeightForZoom(kInitialVerticalZoom);
    trackList.SetTrackHeight(height);
    eventArea.SetTrackHeight(height);

    for (juce::Component* child :
         {static_cast<juce::Component*>(&verticalScrollBar), static_cast<juce::Component*>(&verticalZoom),
          static_cast<juce::Component*>(&zoomInButton), static_cast<juce::Component*>(&zoomOutButton),
          static_cast<juce::Component*>(&trackList), static_cast<juce::Component*>(&eventArea),
          static_cast<juce::Component*>(&resizerBar)})
        addAndMakeVisible(*child);

    // The item numbers stand for list, resizer and event area, and must match the order of the
    // columns array in resized().
    layout.setItemLayout(0, kListMinimum, kListMaximum, kListPreferred);
    layout.setItemLayout(1, kResizerWidth, kResizerWidth, kResizerWidth);
    layout.setItemLayout(2, kAreaMinimum, kAreaMaximum, kAreaPreferred);

    verticalScrollBar.addListener(this);
    verticalZoom.addListener(this);
    // With true, gestures on components at any depth inside the two halves reach this panel.
    trackList.addMouseListener(this, true);
    eventArea.addMouseListener(this, true);
    ReadWheelDirections();
    SetTitles();
}

TrackPanel::~TrackPanel() {
    stopTimer();
    trackList.removeMouseListener(this);
    eventArea.removeMouseListener(this);
    verticalScrollBar.removeListener(this);
    verticalZoom.removeListener(this);
}

// A larger slider value means lower tracks: 0.5 gives 110 - 50 = 60 pixels, 0.6 gives 50.
double TrackPanel::TrackHeightForZoom(double zoom) {
    // Whole pixels: the slider's steps of 0.1 are not exact in binary.
    return std::round(kTrackHeightAtZero - kTrackHeightPerZoom * zoom);
}

// As mouseWheelMove uses them, entry 0 reverses sideways scrolling, 1 zooming the time scale and 2
// zooming the track height.
void TrackPanel::ReadWheelDirections() {
    Config::GetInstance().GetMouseWheelDirection(reverseWheel[0], reverseWheel[1], reverseWheel[2]);
}

void TrackPanel::SetTitles() {
    verticalScrollBar.setTitle(TRANS("Vertical Scroll on Timeline"));
    verticalZoom.setTitle(TRANS("Vertical Zoom on Timeline"));
    zoomInButton.setTitle(TRANS("Zoom In Vertical on Timeline"));
    zoomOutButton.setTitle(TRANS("Zoom Out Vertical on Timeline"));
    resizerBar.setTitle(TRANS("Track List Width"));
}

// Repeats what the constructor read once, so wheel directions and translated titles can change
// while the panel exists.
void TrackPanel::lookAndFeelChanged() {
    ReadWheelDirections();
    SetTitles();
}

void TrackPanel::SetPlayPosition(double seconds) {
    playPosition = seconds;
    eventArea.SetPlayPosition(seconds);
}

void TrackPanel::Refresh(bool rebuild) {
    trackList.Refresh(rebuild);
    eventArea.Refresh(rebuild);
    // Comes last, because the number of tracks may have changed.
    UpdateVerticalScrollBar();
}

// Fits the bar to the panel: the limits span all tracks but never less than the visible part. At a
// height of 344, 300 pixels are visible, and ten tracks of 60 make a total of 600.
void TrackPanel::UpdateVerticalScrollBar() {
    const double visible = getHeight() - kVerticalControlsMargin;
    const double total = juce::jmax(visible, GetTrackHeight() * trackControl.GetTrackCount(), 0.0);
    if (verticalScrollBar.getRangeLimit() != juce::Range<double>(0.0, total)) {
        const juce::Range<double> current = verticalScrollBar.getCurrentRange();
        // The bar keeps its range inside the limits, so fewer tracks can pull the view up: with
        // 300 visible and a start of 300, going from 600 to 420 moves the start to 120. The
        // synchronous notification moves both halves at once.
        verticalScrollBar.setRangeLimits(0.0, total, juce::sendNotificationSync);
        verticalScrollBar.setCurrentRange(current, juce::sendNotificationSync);
    }
    // Read after the limits were set, as they may have moved the start.
    const double start = verticalScrollBar.getCurrentRangeStart();
    verticalScrollBar.setCurrentRange(start, juce::jmax(0.0, visible), juce::sendNotificationAsync);
}

// Scrolls no further than needed to show the whole track, and ignores an index without a track.
// With 0 to 300 shown and a height of 60, track 6 ends at 420, so the start becomes 120.
void TrackPanel::ScrollToTrack(int index) {
    if (index < 0 || index >= trackControl.GetTrackCount()) return;
    // Brings the limits up to date first; otherwise the bar could refuse the position of a track
    // just added.
    UpdateVerticalScrollBar();
    const double height = GetTrackHeight();
    const juce::Range<double> shown = verticalScrollBar.getCurrentRange();
    const double top = height * index, bottom = top + height;
    double start = shown.getStart();
    if (bottom > shown.getEnd()) start = bottom - shown.getLength();
    // Tested last so that the top wins when a track is taller than the view.
    if (top < start) start = top;
    verticalScrollBar.setCurrentRangeStart(juce::jmax(0.0, start), juce::sendNotificationSync);
}

void TrackPanel::ZoomHorizontal(bool zoomIn) { eventArea.ZoomHorizontal(zoomIn); }

void TrackPanel::ZoomVertical(bool zoomIn) {
    // Zooming in lowers the value, since track height falls as the slider's value rises.
    const double step = zoomIn ? -kVerticalZoomStep : kVerticalZoomStep;
    verticalZoom.setValue(verticalZoom.getValue() + step, juce::sendNotificationAsync);
}

// The step is the length of the bar at the play position in bars mode, otherwise one second.
double TrackPanel::GetMoveStep() {
    return eventArea.IsBarsMode() ? trackControl.GetBarLength(playControl.GetPlayPosition()) : 1.0;
}

void TrackPanel::MoveByStep(bool backwards) {
    const double step = GetMoveStep();
    playControl.MovePosition(backwards ? -step : step);
}

void TrackPanel::ResetView() {
    verticalZoom.setValue(kInitialVerticalZoom, juce::sendNotificationAsync);
    verticalScrollBar.setCurrentRangeStart(0.0, juce::sendNotificationAsync);
    eventArea.ResetHorizontalView();
}

// The tree is passed by value, but a juce::ValueTree shares its data, so the caller's tree gets
// the properties. The nullptr means that no undo manager records them.
void TrackPanel::StoreGUIStatus(juce::ValueTree tree) const {
    if (!tree.hasType(kGuiStatusType)) return;
    tree.setProperty(kScaleXProperty, eventArea.GetPixelsPerSecond(), nullptr);
    tree.setProperty(kScaleYProperty, verticalZoom.getValue(), nullptr);
    tree.setProperty(kGridModeProperty, eventArea.GetGridMode(), nullptr);
}

// Files of older versions hold a track height in pixels as ScaleY.
void TrackPanel::RestoreGUIStatus(const juce::ValueTree& tree) {
    // Starts from the default view, which stays for whatever the tree lacks or holds in the wrong
    // type.
    ResetView();
    if (!tree.hasType(kGuiStatusType)) return;
    const juce::var scaleX = tree[kScaleXProperty];
    const juce::var scaleY = tree[kScaleYProperty];
    // The two scales are taken together: if either is missing or not a double, both are ignored.
    if (scaleX.isDouble() && scaleY.isDouble()) {
        eventArea.SetPixelsPerSecond(static_cast<double>(scaleX));
        double zoom = static_cast<double>(scaleY);
        // A value outside the slider's range is read as a height and put through the inverse of
        // TrackHeightForZoom: 60 becomes (60 - 110) / -100 = 0.5. If the result is still out of
        // range, the default zoom stays.
        if (zoom < kMinimumVerticalZoom || zoom > kMaximumVerticalZoom) zoom = (zoom - kTrackHeightAtZero) / -kTrackHeightPerZoom;
        if (zoom >= kMinimumVerticalZoom && zoom <= kMaximumVerticalZoom)
            verticalZoom.setValue(zoom, juce::sendNotificationAsync);
    }
    const juce::var gridMode = tree[kGridModeProperty];
    if (gridMode.isInt()) {
        eventArea.SetGridMode(static_cast<int>(gridMode));
        eventArea.repaint();
    }
}

void TrackPanel::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    const int bottom = juce::jmin(h, kStripSize), right = juce::jmin(w, kStripSize);
    g.setColour(findColour(LookAndFeel_NW::FrameBackground));
    g.fillRect(0, h - bottom, w, bottom);
    g.fillRect(w - right, 0, right, h - bottom);
}

void TrackPanel::resized() {
    const int w = getWidth(), h = getHeight();
    const int strip = juce::jmin(w, kStripSize);
    const int x = w - strip;
    const int space = juce::jmax(h - kVerticalControlsMargin, 0);
    // With too little room the zoom controls are hidden and the scroll bar takes the whole space.
    if (space < kSmallestZoomControls) {
        for (juce::Component* c : {static_cast<juce::Component*>(&zoomInButton),
                                   static_cast<juce::Component*>(&verticalZoom),
                                   static_cast<juce::Component*>(&zoomOutButton)})
            c->setVisible(false);
        verticalScrollBar.setBounds(x, kRulerHeight, strip, space);
    } else {
        // Stacks the controls upwards from the bottom strip and gives the scroll bar the rest. At
        // a height of 400 the space is 356: zoom in takes 372 to 386, the slider 306 to 372, zoom
        // out 292 to 306, and the bar the 262 pixels from 30 to 292.
        int remaining = space;
        int bottom = h - kStripSize;
        zoomInButton.setVisible(true);
        zoomInButton.setBounds(x, bottom - kStripSize, strip, kStripSize);
        bottom -= kStripSize;
        remaining -= kStripSize;
        // Integer division makes 186 the smallest height that shows the slider; from 134 to 185
        // there are just the two buttons.
        const bool sliderShown = h / 6 > kZoomSliderMinimum;
        verticalZoom.setVisible(sliderShown);
        if (sliderShown) {
            const int sliderHeight =
                juce::jmin(juce::jlimit(kZoomSliderMinimum, kZoomSliderMaximum, h / 6), remaining);
            verticalZoom.setBounds(x, bottom - sliderHeight, strip, sliderHeight);
            bottom -= sliderHeight;
            remaining -= sliderHeight;
        }
        const int outHeight = juce::jmin(remaining, kStripSize);
        zoomOutButton.setVisible(true);
        zoomOutButton.setBounds(x, bottom - outHeight, strip, outHeight);
        remaining -= outHeight;
        verticalScrollBar.setBounds(x, kRulerHeight, strip, remaining);
    }

    juce::Component* columns[] = {&trackList, &resizerBar, &eventArea};
    layout.layOutComponents(columns, 3, 0, 0, x, h, false, true);
    // Makes the event area end exactly at the control strip whatever width the layout gave it,
    // with a width of 0 if it would start beyond.
    eventArea.setBounds(eventArea.getX(), 0, juce::jmax(0, x - eventArea.getX()), h);
    UpdateVerticalScrollBar();
}

void TrackPanel::scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) {
    if (bar != &verticalScrollBar) return;
    trackList.SetScrollY(newRangeStart);
    eventArea.SetScrollY(newRangeStart);
}

void TrackPanel::sliderValueChanged(juce::Slider* slider) {
    if (slider != &verticalZoom) return;
    const double height = TrackHeightForZoom(verticalZoom.getValue());
    trackList.SetTrackHeight(height);
    eventArea.SetTrackHeight(height);
    // The total height follows the track height, so the scroll limits need a new calculation.
    UpdateVerticalScrollBar();
}

void TrackPanel::ScrollVerticallyBy(double pixels) {
    verticalScrollBar.setCurrentRangeStart(verticalScrollBar.getCurrentRangeStart() + pixels,
                                           juce::sendNotificationSync);
}

// One gesture can get here more than once, through the listeners on the halves and through JUCE's
// default of handing wheel events up the parents. Equal time, source and deltas mark a repeat,
// which would otherwise scroll or zoom twice. The source pointer is only compared here, not
// followed.
bool TrackPanel::IsRepeatOfLastGesture(const juce::MouseEvent& e, float deltaX, float deltaY) {
    if (e.eventTime == lastGestureTime && e.originalComponent == lastGestureSource &&
        deltaX == lastGestureDeltas[0] && deltaY == lastGestureDeltas[1])
        return true;
    lastGestureTime = e.eventTime;
    lastGestureSource = e.originalComponent;
    lastGestureDeltas[0] = deltaX;
    lastGestureDeltas[1] = deltaY;
    return false;
}

// Without Ctrl the wheel scrolls: sideways with a horizontal wheel, Shift, or over the
// ruler or the scroll strip; up and down otherwise. With Ctrl it zooms: the tracks'
// height over the lanes and headers, the time scale with Shift, a horizontal wheel, or
// over the ruler or the strip.
void TrackPanel::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) {
    if (IsRepeatOfLastGesture(event, wheel.deltaX, wheel.deltaY)) return;
    const juce::MouseEvent e = event.getEventRelativeTo(this);
    const juce::Point<int> at = e.getPosition();
    // The slider handles the wheel itself while the pointer is over it.
    if (verticalZoom.isVisible() && verticalZoom.getBounds().contains(at)) return;

    const juce::Rectangle<int> area = eventArea.getBounds();
    const juce::Rectangle<int> strip = area.withTop(area.getBottom() - juce::jmin(area.getHeight(), kStripSize));
    const juce::Rectangle<int> ruler = area.withHeight(juce::jmin(area.getHeight(), kRulerHeight));
    const bool overStripOrRuler = strip.contains(at) || ruler.contains(at);
    const bool horizontalWheel = std::abs(wheel.deltaX) > kEpsilon;
    const bool verticalWheel = std::abs(wheel.deltaY) > kEpsilon;
    const juce::MouseEvent forArea = event.getEventRelativeTo(&eventArea);
    juce::MouseWheelDetails adjusted = wheel;

    if (!e.mods.isCtrlDown()) {
        if (horizontalWheel) {
            // A diagonal gesture scrolls both ways: the vertical part goes to the bar here, and
            // the event area gets the event as well. A deltaY of 0.25 moves the view up by 64
            // pixels.
            if (verticalWheel) ScrollVerticallyBy(-kWheelScrollPixels * wheel.deltaY);
            eventArea.HandleMouseWheel(forArea, wheel);
        } else if (e.mods.isShiftDown() || overStripOrRuler) {
            if (reverseWheel[0]) adjusted.deltaY = -wheel.deltaY;
            eventArea.HandleMouseWheel(forArea, adjusted);
        } else {
            ScrollVerticallyBy(-kWheelScrollPixels * wheel.deltaY);
        }
        return;
    }
    if (horizontalWheel) {
        eventArea.HandleMouseWheel(forArea, wheel);
    } else if (!e.mods.isShiftDown() && !overStripOrRuler) {
        // Negated by default because slider value and track height run in opposite directions; the
        // reversed setting passes the delta on unchanged.
        adjusted.deltaY = reverseWheel[2] ? wheel.deltaY : -wheel.deltaY;
        verticalZoom.mouseWheelMove(event.getEventRelativeTo(&verticalZoom), adjusted);
    } else {
        if (reverseWheel[1]) adjusted.deltaY = -wheel.deltaY;
        eventArea.HandleMouseWheel(forArea, adjusted);
    }
}

void TrackPanel::mouseMagnify(const juce::MouseEvent& e, float scaleFactor) {
    // The scale factor stands in for the first delta, so pinches share the repeat test with the
    // wheel.
    if (IsRepeatOfLastGesture(e, scaleFactor, 0.0f)) return;
    eventArea.ZoomBy(scaleFactor);
}

// Works out the automatic scrolling speeds anew for each drag event, so moving back out of the
// margin stops it. The timer does the scrolling, which therefore goes on while the pointer is held
// still.
void TrackPanel::mouseDrag(const juce::MouseEvent& event) {
    if (!event.mouseWasDraggedSinceMouseDown()) return;
    const juce::MouseEvent e = event.getEventRelativeTo(this);
    const juce::Point<int> at = e.getPosition();
    const juce::Point<int> press = e.getMouseDownPosition();
    horizontalSpeed = 0.0;
    verticalSpeed = 0.0;

    const juce::Rectangle<int> area = eventArea.getBounds();
    const juce::Rectangle<int> content = area.withTrimmedTop(kRulerHeight).withTrimmedBottom(kStripSize);
    // Sideways scrolling needs a press in the lanes; one on a header, the ruler or the strip does
    // not start it.
    if (content.contains(press)) {
        const double secondsPerPixel = 1.0 / eventArea.GetPixelsPerSecond();
        const int rightEdge = area.getRight() - kEdgeMargin;
        const int leftEdge = area.getX() + kEdgeMargin;
        // The pointer must also have moved outwards from the press, so pressing inside the margin
        // does not scroll by itself. At 100 pixels per second, 25 pixels past the edge line gives
        // 10 * 0.01 * 25 / 25 = 0.1 seconds per tick; further out it grows without a cap. On the
        // left the difference is negative and scrolls back.
        if (at.x > rightEdge && at.x > press.x)
            horizontalSpeed = kHorizontalEdgeSeconds * secondsPerPixel * (at.x - rightEdge) / kEdgeMargin;
        else if (at.x < leftEdge && at.x < press.x)
            horizontalSpeed = kHorizontalEdgeSeconds * secondsPerPixel * (at.x - leftEdge) / kEdgeMargin;
    }

    const int bandBottom = kRulerHeight + juce::jmax(getHeight() - kVerticalControlsMargin, 0);
    // The band spans the full width, so dragging a header to another place scrolls up and down as
    // well.
    if (press.x >= 0 && press.x < getWidth() && press.y >= kRulerHeight && press.y < bandBottom) {
        // Lower tracks scroll faster: a slider value of 0.5 gives 0.7, which 25 pixels past the
        // edge line means 70 pixels per tick.
        const double factor = verticalZoom.getValue() + kVerticalSpeedOffset;
        const int lowEdge = bandBottom - kEdgeMargin;
        const int highEdge = kRulerHeight + kEdgeMargin;
        if (at.y > lowEdge && at.y > press.y)
            verticalSpeed = factor * (at.y - lowEdge) / kEdgeMargin;
        else if (at.y < highEdge && at.y < press.y)
            verticalSpeed = factor * (at.y - highEdge) / kEdgeMargin;
    }
    // Starting a running timer again would restart its interval, and a steady stream of drag
    // events could keep it from firing. With both speeds at zero it stops itself at the next tick.
    if (!isTimerRunning()) startTimer(kAutoScrollMilliseconds);
}

// Clearing the speeds is enough; timerCallback then stops the timer.
void TrackPanel::mouseUp(const juce::MouseEvent&) {
    horizontalSpeed = 0.0;
    verticalSpeed = 0.0;
}

void TrackPanel::timerCallback() {
    if (horizontalSpeed == 0.0 && verticalSpeed == 0.0) {
        stopTimer();
        return;
    }
    // The bar holds the start within its limits, so scrolling ends at the first or last track
    // while the timer keeps running.
    if (verticalSpeed != 0.0)
        verticalScrollBar.setCurrentRangeStart(
            verticalScrollBar.getCurrentRangeStart() + kVerticalSpeedPixels * verticalSpeed,
            juce::sendNotificationAsync);
    if (horizontalSpeed != 0.0) eventArea.ScrollBy(horizontalSpeed);
}

}  // namespace cantelo
