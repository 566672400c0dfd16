/*
 * Holds the view arithmetic for scrolling, zooming, wheel input and following playback. The
 * functions keep no state: each works on the ranges and settings passed in and returns a new
 * range, action or start for the caller to apply. Zoom relies on MoveInside to keep its result
 * within the total.
 */
#include "app/songview/MainPanelNavigation.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

namespace MainPanelNavigation {

// Rounds up to whole blocks, with at least one, and never cuts off the part in view.
double ScrollLimit(int songEnd, double visibleEnd) {
    const double blocks = std::ceil(static_cast<double>(songEnd) / kBlockTicks) * kBlockTicks;
    return std::max({static_cast<double>(kBlockTicks), blocks, visibleEnd});
}

double HorizontalLength(int areaWidth, double zoom) {
    return zoom > 0.0 ? std::max(0, areaWidth) * kTicksPerPixelAtZoomOne / zoom : 0.0;
}

double VerticalLength(int areaHeight, double zoom) {
    return std::max(0, areaHeight) / kReferenceHeight * zoom;
}

Range MoveInside(double start, double length, Range total) {
    // Returning here also keeps the clamp bounds in order. Otherwise start 90 with length 20 in 0
    // to 100 becomes 80 to 100.
    if (length >= total.Length()) return total;
    const double clamped = std::clamp(start, total.start, total.end - length);
    return {clamped, clamped + length};
}

ZoomResult Zoom(Range visible, Range total, double newLength, std::optional<double> anchor, bool horizontal) {
    // A view touching the right end extends the total first, so zooming out there has room to
    // grow.
    if (horizontal && visible.end == total.end)
        total.end += std::max(visible.Length(), static_cast<double>(kMinimumRightGrowth));
    if (newLength > total.Length()) total.end += newLength;
    double start = visible.start + (visible.Length() - newLength) / 2.0;
    // Keeps the anchor at the same fraction of the view: 125 in 100 to 200, zoomed to length 50,
    // gives 112.5 to 162.5. An anchor outside the view falls back to the centre.
    if (anchor && *anchor >= visible.start && *anchor < visible.end && visible.Length() > 0.0)
        start = *anchor - (*anchor - visible.start) / visible.Length() * newLength;
    return {MoveInside(start, newLength, total), total};
}

WheelAction ClassifyWheel(const WheelInput& in) {
    const bool moveX = std::abs(in.deltaX) > kMotionEpsilon;
    const bool moveY = std::abs(in.deltaY) > kMotionEpsilon;
    WheelAction action;
    if (!moveX && !moveY) return action;
    const bool towardsTime = in.shift || in.overTop;
    if (in.ctrl) {
        if (moveX) {
            action.kind = WheelAction::HorizontalZoomAsIs;
        } else if (!towardsTime) {
            action.kind = WheelAction::VerticalZoom;
            action.zoomDelta = -in.deltaY * (in.reverseVerticalZoom ? -1.0f : 1.0f);
        } else {
            action.kind = WheelAction::HorizontalZoom;
            action.zoomDelta = in.deltaY * (in.reverseHorizontalZoom ? -1.0f : 1.0f);
        }
        return action;
    }
    const double r = in.reverseScroll ? -1.0 : 1.0;
    action.kind = WheelAction::Scroll;
    if (moveX && moveY && !in.overTop) {
        action.scrollTicks = in.deltaX * kWheelTicks;
        action.scrollPitch = in.deltaY * kWheelPitch;
    } else if (moveX) {
        // The larger motion wins, and only the vertical one obeys the reverse setting.
        const double d = std::abs(in.deltaX) > std::abs(in.deltaY) ? in.deltaX : r * in.deltaY;
        action.scrollTicks = d * kWheelTicks;
    } else if (!towardsTime) {
        action.scrollPitch = in.deltaY * kWheelPitch;
    } else {
        action.scrollTicks = in.deltaY * kWheelTicks * r;
    }
    return action;
}

std::optional<double> FollowPlayPosition(double p, Range visible, bool needAutoScroll, bool playing, int autoScrollMode,
                                         bool force) {
    const bool following = needAutoScroll && playing;
    if (following && autoScrollMode == 1) return std::max(0.0, p - visible.Length() / 2.0);
    if (!following && !force) return std::nullopt;
    // Paging returns the play position itself as the new start, so it lands at the left edge; null
    // leaves the view alone.
    if (p > visible.end - kPageMargin || p < visible.start) return p;
    return std::nullopt;
}

}  // namespace MainPanelNavigation

}  // namespace cantelo
