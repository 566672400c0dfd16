#pragma once

namespace cantelo {

class ITrackControl;

// The grid the whole track view shares: seconds or bars.
namespace GridMode {
constexpr int Seconds = 0;
constexpr int Bars = 1;
}  // namespace GridMode

// Seconds between the labelled ticks of the seconds ruler at a scale.
double GetSecondsTickInterval(double pixelsPerSecond);
// What to add to the time to land on the seconds grid of a scale (6 s, 1 s, 0.5 s or
// 0.1 s as the scale grows; nothing when zoomed in far). Halfway goes away from zero.
double GetSecondsSnapOffset(double seconds, double pixelsPerSecond);
// The time on the grid of the mode at the scale; unchanged for an unknown mode.
double SnapTime(double seconds, double pixelsPerSecond, int gridMode, ITrackControl& tracks);

}  // namespace cantelo
