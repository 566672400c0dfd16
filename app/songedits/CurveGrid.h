#pragma once

#include <cstdint>
#include <vector>

namespace cantelo {

class TempoTrack;

// Curves live on the score's grid (one value per 10 ticks, index n at tick 10 n) and
// reach the engine as frames of 0.005 s; ticks and seconds meet only through the
// track's tempo track.

inline int TickToCurveIndex(int tick) {
    return tick / 10;
}
inline int CurveIndexToTick(int index) {
    return index * 10;
}
// frame × 0.005 for a frame above 0, else 0.
double FrameToSeconds(int64_t frame);
// 0 for a time of 0 or less; else time / 0.005 rounded to the nearest frame, or its
// integer part when truncate is set.
int64_t SecondsToFrame(double seconds, bool truncate = false);

// Piecewise-linear resampling of a curve whose values may hold the marks "no user
// value" and "none": a stretch with values reaches at most one source step into a
// neighbouring stretch without. Source positions ascend; empty sources give an empty output.
void ResampleCurve(const std::vector<double>& sourcePositions, const std::vector<double>& sourceValues,
                   const std::vector<double>& targetPositions, std::vector<double>& output);

// Frames from firstFrame on, resampled onto the curve grid from index firstGridIndex
// (the requested index when not negative, else the grid index of the first frame's
// tick) up to the last frame's tick. Nothing past kMaxFrames or kMaxCurveElements
// is converted.
void FramesToCurveGrid(const TempoTrack& tempo, const std::vector<double>& frames, int64_t firstFrame,
                       std::vector<double>& output, int& firstGridIndex, int requestedFirstGridIndex);
// Grid values from index firstGridIndex on, resampled onto frames from firstFrame (the
// truncated frame of the first grid tick) up to the last grid tick, or kMaxFrames.
void CurveGridToFrames(const TempoTrack& tempo, const std::vector<double>& grid, int firstGridIndex,
                       std::vector<double>& output, int64_t& firstFrame);

}  // namespace cantelo
