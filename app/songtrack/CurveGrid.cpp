/*
 * Converts curves between frames evenly spaced in seconds and a grid evenly spaced in ticks. The
 * tempo track links the two, since equal steps in ticks need not be equal in time. Both directions
 * express source and target positions in ticks and leave the interpolation to ResampleCurve, which
 * never blends a mark with a real value.
 */
#include "app/songtrack/CurveGrid.h"

#include <algorithm>
#include <cmath>

#include "app/document/TempoTrack.h"
#include "app/songtrack/SongTrackCurves.h"

using SongTrackCurves::IsMark;
using SongTrackCurves::kSecondsPerFrame;
using SongTrackCurves::kTicksPerCurveStep;

double FrameToSeconds(int64_t frame) {
    return frame > 0 ? static_cast<double>(frame) * kSecondsPerFrame : 0.0;
}

int64_t SecondsToFrame(double seconds, bool truncate) {
    // Written as a negation so that NaN also gives frame 0 and never reaches the cast.
    if (!(seconds > 0.0)) return 0;
    // A time of 2.6 frames gives 2 when truncating and 3 when rounding.
    const double frames = seconds / kSecondsPerFrame + (truncate ? 0.0 : 0.5);
    // The cap lies below the int64_t maximum of about 9.22e18, so the cast stays in range.
    return static_cast<int64_t>(std::min(frames, 9.0e18));
}

void ResampleCurve(const std::vector<double>& sourcePositions, const std::vector<double>& sourceValues,
                   const std::vector<double>& targetPositions, std::vector<double>& output) {
    output.clear();
    const size_t count = std::min(sourcePositions.size(), sourceValues.size());
    if (count == 0) return;
    output.reserve(targetPositions.size());
    const auto begin = sourcePositions.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    for (const double t : targetPositions) {
        // Finds the last source position not after t, which needs ascending positions; a t before
        // the first uses the first.
        const auto after = std::upper_bound(begin, end, t);
        const size_t i = after == begin ? 0 : static_cast<size_t>(after - begin) - 1;
        if (t > sourcePositions[i] && i + 1 < count) {
            const double a = sourceValues[i];
            const double b = sourceValues[i + 1];
            // A mark beside a real value yields that value, so the curve's edge is held across the
            // step; between two marks the result is a mark.
            if (IsMark(a)) {
                output.push_back(b);
            } else if (IsMark(b)) {
                output.push_back(a);
            } else {
                const double from = sourcePositions[i];
                const double to = sourcePositions[i + 1];
                // Between positions 0 and 10 with values 1 and 3, t = 4 gives 1 + 2 * 4 / 10 =
                // 1.8.
                output.push_back(to == from ? (a + b) / 2.0 : a + (b - a) * (t - from) / (to - from));
            }
        } else {
            // Reached when t is exactly on a source position, before the first or past the last;
            // the end values are held, not extrapolated.
            output.push_back(sourceValues[i]);
        }
    }
}

void FramesToCurveGrid(const TempoTrack& tempo, const std::vector<double>& frames, int64_t firstFrame,
                       std::vector<double>& output, int& firstGridIndex, int requestedFirstGridIndex) {
    output.clear();
    // A negative request derives the index from the first frame's tick, and the integer division
    // drops the part of a step.
    firstGridIndex = requestedFirstGridIndex >= 0
                         ? requestedFirstGridIndex
                         : tempo.SecondsToClock(FrameToSeconds(firstFrame)) / kTicksPerCurveStep;
    if (frames.empty()) return;

    std::vector<double> frameSeconds(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) frameSeconds[i] = FrameToSeconds(firstFrame + static_cast<int64_t>(i));
    std::vector<int> frameTicks;
    tempo.SecondsToClocks(frameSeconds, frameTicks);
    const std::vector<double> sourcePositions(frameTicks.begin(), frameTicks.end());

    std::vector<double> targets;
    // Ticks are counted in 64 bits so that the step past the last one cannot overflow an int.
    const int64_t lastTick = frameTicks.back();
    for (int64_t tick = int64_t{firstGridIndex} * kTicksPerCurveStep; tick <= lastTick; tick += kTicksPerCurveStep)
        targets.push_back(static_cast<double>(tick));
    ResampleCurve(sourcePositions, frames, targets, output);
}

void CurveGridToFrames(const TempoTrack& tempo, const std::vector<double>& grid, int firstGridIndex,
                       std::vector<double>& output, int64_t& firstFrame) {
    output.clear();
    const double firstSeconds = tempo.ClockToSeconds(CurveIndexToTick(firstGridIndex));
    // Truncated, so that the frames begin no later than the grid's first point.
    firstFrame = SecondsToFrame(firstSeconds, true);
    if (grid.empty()) return;

    std::vector<double> gridTicks(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        gridTicks[i] = static_cast<double>((int64_t{firstGridIndex} + static_cast<int64_t>(i)) * kTicksPerCurveStep);
    const double lastGridTick = gridTicks.back();
    const double x = FrameToSeconds(firstFrame);
    const double e = tempo.ClockToSeconds(static_cast<int>(lastGridTick));
    const double steps = std::ceil((e - x) / kSecondsPerFrame);
    // The extra one counts the first frame itself: a grid ending 2.4 frames after x takes 3 steps
    // and so 4 frames. Frames whose tick falls past the last grid point are dropped below.
    const int64_t frameCount = steps < 0.0 ? 1 : static_cast<int64_t>(steps) + 1;

    std::vector<double> frameSeconds(static_cast<size_t>(frameCount));
    // Each time is computed from k, not by repeated adding, so rounding errors do not build up.
    for (int64_t k = 0; k < frameCount; ++k)
        frameSeconds[static_cast<size_t>(k)] = x + static_cast<double>(k) * kSecondsPerFrame;
    std::vector<int> frameTicks;
    tempo.SecondsToClocks(frameSeconds, frameTicks);
    while (!frameTicks.empty() && frameTicks.back() > lastGridTick) frameTicks.pop_back();
    const std::vector<double> targets(frameTicks.begin(), frameTicks.end());
    ResampleCurve(gridTicks, grid, targets, output);
}
