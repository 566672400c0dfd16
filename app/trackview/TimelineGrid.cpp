/*
 * Turns a scale into a tick spacing and a snapping distance by taking the first table row whose
 * limit lies above it, so at 100 pixels per second the ticks stand 1 s apart while times snap to
 * 0.1 s.
 */
#include "app/trackview/TimelineGrid.h"

#include <cmath>

#include "app/hostaudio/ITrackControl.h"

namespace cantelo {

namespace {

struct TickStep {
    double belowScale;
    double seconds;
};

// The limits must rise from row to row, and each is exclusive: a scale of exactly 50 skips the 5 s
// row and gets 1 s.
constexpr TickStep kTickSteps[] = {{2, 60}, {5, 30}, {15, 10}, {50, 5}, {200, 1}, {500, 0.5}};
constexpr double kFinestTick = 0.1;

constexpr double kMinuteGridBelow = 2;
constexpr double kMinuteGridSeconds = 6;
// Steps per second of the finer grids, so that the grid points are whole numbers of steps.
struct SnapStep {
    double belowScale;
    double perSecond;
};
constexpr SnapStep kSnapSteps[] = {{15, 1}, {50, 2}, {200, 10}};

}  // namespace

double GetSecondsTickInterval(double pixelsPerSecond) {
    for (const TickStep& step : kTickSteps)
        if (pixelsPerSecond < step.belowScale) return step.seconds;
    return kFinestTick;
}

// For 1.26 s at 100 pixels per second this is round(12.6) / 10 - 1.26, an offset of 0.04.
double GetSecondsSnapOffset(double seconds, double pixelsPerSecond) {
    if (pixelsPerSecond < kMinuteGridBelow)
        return std::round(seconds / kMinuteGridSeconds) * kMinuteGridSeconds - seconds;
    for (const SnapStep& step : kSnapSteps)
        if (pixelsPerSecond < step.belowScale) return std::round(seconds * step.perSecond) / step.perSecond - seconds;
    return 0.0;
}

double SnapTime(double seconds, double pixelsPerSecond, int gridMode, ITrackControl& tracks) {
    if (gridMode == GridMode::Seconds) return seconds + GetSecondsSnapOffset(seconds, pixelsPerSecond);
    if (gridMode == GridMode::Bars) return seconds + tracks.GetSnapOffset(seconds, pixelsPerSecond);
    return seconds;
}

}  // namespace cantelo
