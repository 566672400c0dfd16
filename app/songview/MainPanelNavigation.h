#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace cantelo {

// The arithmetic of the main panel's common view: ticks across (960 per quarter
// note), pitch positions down (-0.5 at note 115.5, 0.5 at note 15.5).
namespace MainPanelNavigation {

constexpr int kBlockTicks = 122880;  // 32 bars of 4/4
constexpr double kTicksPerPixelAtZoomOne = 64.0;
constexpr double kReferenceHeight = 1080.0;
constexpr int kMinimumRightGrowth = 3840;
constexpr double kWheelTicks = 960.0;
constexpr double kWheelPitch = 0.01;
constexpr int kPageMargin = 20;
constexpr double kMotionEpsilon = 2.220446049250313e-16;

struct Range {
    double start = 0.0;
    double end = 0.0;
    double Length() const { return end - start; }
    bool operator==(const Range& other) const { return start == other.start && end == other.end; }
};

// The end of the horizontal axis: whole blocks past the song's end (-1 when empty),
// at least one, and never cutting off what is shown.
double ScrollLimit(int songEnd, double visibleEnd);

double HorizontalLength(int areaWidth, double zoom);
double VerticalLength(int areaHeight, double zoom);

// The start and end put inside the total range with the length kept (a longer range
// becomes the total range).
Range MoveInside(double start, double length, Range total);

struct ZoomResult {
    Range visible;
    Range total;
};
// The new view for a new length: an anchor inside the current view keeps its place on
// screen, otherwise the centre stays. Horizontally the axis grows when the view touches
// its right end, so there is always more room to the right.
ZoomResult Zoom(Range visible, Range total, double newLength, std::optional<double> anchor, bool horizontal);

// What one wheel event asks for.
struct WheelInput {
    float deltaX = 0.0f;
    float deltaY = 0.0f;
    bool ctrl = false;
    bool shift = false;
    bool overTop = false;  // over the mark lanes or the horizontal scroll bar
    bool reverseScroll = false;
    bool reverseHorizontalZoom = false;
    bool reverseVerticalZoom = false;
};
struct WheelAction {
    enum Kind { None, HorizontalZoomAsIs, HorizontalZoom, VerticalZoom, Scroll };
    Kind kind = None;
    float zoomDelta = 0.0f;    // the vertical delta handed to the zoom slider
    double scrollTicks = 0.0;  // subtracted from the horizontal start
    double scrollPitch = 0.0;  // subtracted from the vertical start
};
WheelAction ClassifyWheel(const WheelInput& input);

// Where the view starts to follow the play position p, or nothing when it stays.
// Stationary-cursor mode centres p while playing; page mode (or a forced update)
// jumps to p once it comes within 20 ticks of the right edge or lies left of the view.
std::optional<double> FollowPlayPosition(double p, Range visible, bool needAutoScroll, bool playing, int autoScrollMode,
                                         bool force);

}  // namespace MainPanelNavigation

}  // namespace cantelo
