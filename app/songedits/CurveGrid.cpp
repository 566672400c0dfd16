/*
 * Moves curves between two samplings of the same song: values every 10 ticks on the score grid,
 * and engine frames of fixed length in seconds. Neither direction interpolates in seconds: frame
 * times go through the tempo track to ticks, and ResampleCurve then reads the source curve at the
 * target ticks. Each conversion also reports where its output starts, and does so even when there
 * is nothing to convert. The grid-to-frame direction keeps its last list of frame ticks per
 * thread, so a repeated span under an unchanged tempo map skips the time conversion.
 */
#include "app/songedits/CurveGrid.h"

#include <algorithm>
#include <cmath>

#include "app/document/TempoTrack.h"
#include "app/songedits/SongLength.h"
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

using SongTrackCurves::IsMark;
using SongTrackCurves::kSecondsPerFrame;
using SongTrackCurves::kTicksPerCurveStep;

double FrameToSeconds(int64_t frame) {
    return frame > 0 ? static_cast<double>(frame) * kSecondsPerFrame : 0.0;
}

int64_t SecondsToFrame(double seconds, bool truncate) {
    // Written as a negated comparison so that NaN gives frame 0 as well; the cast below is
    // undefined for it.
    if (!(seconds > 0.0)) return 0;
    // The added half rounds to the nearest frame: 0.0135 s is 2.7 frames, so it gives 3, or 2 when
    // truncating.
    const double frames = seconds / kSecondsPerFrame + (truncate ? 0.0 : 0.5);
    // The cap stays below the largest int64_t, since casting a larger double is undefined.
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
    // The first source position after the target: found by walking on from the last
    // one while the targets ascend, by a search when they step back.
    size_t next = 0;
    // No first target lies below this, so the loop starts with the walk from position 0.
    double previous = -INFINITY;
    for (const double t : targetPositions) {
        if (t >= previous) {
            while (next < count && !(t < sourcePositions[next])) ++next;
        } else {
            // Finds the same position the walk would: the first one greater than t. Where source
            // positions repeat, the last of the equal ones therefore becomes the left neighbour in
            // both branches.
            next = static_cast<size_t>(std::upper_bound(begin, end, t) - begin);
        }
        previous = t;
        const size_t i = next == 0 ? 0 : next - 1;
        // A target before the first source position or at or past the last one fails this test and
        // takes the end value. So does a target exactly on a source position, which keeps marks
        // and values there unchanged.
        if (t > sourcePositions[i] && i + 1 < count) {
            const double a = sourceValues[i];
            const double b = sourceValues[i + 1];
            // A mark is never blended with a number, which would give a value nobody set. The
            // other side's value is taken instead, and between two marks the result is the right
            // one.
            if (IsMark(a)) {
                output.push_back(b);
            } else if (IsMark(b)) {
                output.push_back(a);
            } else {
                const double from = sourcePositions[i];
                const double to = sourcePositions[i + 1];
                // With 60 at tick 10 and 62 at tick 20, tick 15 gives 60 + 2 * 5 / 10 = 61.
                output.push_back(to == from ? (a + b) / 2.0 : a + (b - a) * (t - from) / (to - from));
            }
        } else {
            output.push_back(sourceValues[i]);
        }
    }
}

void FramesToCurveGrid(const TempoTrack& tempo, const std::vector<double>& frames, int64_t firstFrame,
                       std::vector<double>& output, int& firstGridIndex, int requestedFirstGridIndex) {
    output.clear();
    // The division rounds down to the grid: a first frame at tick 37 gives index 3. Its tick 30
    // then lies before every source position and takes the first frame's value.
    firstGridIndex = requestedFirstGridIndex >= 0
                         ? requestedFirstGridIndex
                         : tempo.SecondsToClock(FrameToSeconds(firstFrame)) / kTicksPerCurveStep;
    if (frames.empty() || firstFrame < 0 || firstFrame >= kMaxFrames) return;

    // The range check above leaves at least one frame here, so the tick list has a last element to
    // read below.
    const size_t count =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(frames.size()), kMaxFrames - firstFrame));
    std::vector<double> frameSeconds(count);
    for (size_t i = 0; i < count; ++i) frameSeconds[i] = FrameToSeconds(firstFrame + static_cast<int64_t>(i));
    std::vector<int> frameTicks;
    tempo.SecondsToClocks(frameSeconds, frameTicks);
    const std::vector<double> sourcePositions(frameTicks.begin(), frameTicks.end());

    std::vector<double> targets;
    // The cap keeps grid indexes below kMaxCurveElements. With a first index of 3 and a last frame
    // at tick 57, the targets are 30, 40 and 50.
    const int64_t lastTick = std::min<int64_t>(frameTicks.back(), (kMaxCurveElements - 1) * kTicksPerCurveStep);
    for (int64_t tick = int64_t{firstGridIndex} * kTicksPerCurveStep; tick <= lastTick; tick += kTicksPerCurveStep)
        targets.push_back(static_cast<double>(tick));
    // Frames past the cap have no positions, so the resampling leaves them out.
    ResampleCurve(sourcePositions, frames, targets, output);
}

namespace {

// The frame positions (in ticks) of the last grid span converted on this thread. Every
// curve of a track covers the same span, so a send of all curves converts the times
// once, until the tempo map or the span changes.
struct FrameTicks {
    // A null pointer marks a cache not filled yet, as it equals no caller's address. Together with
    // the four fields below it forms the key of the tick list.
    const TempoTrack* tempo = nullptr;
    uint64_t revision = 0;
    int firstGridIndex = 0;
    size_t gridSize = 0;
    int64_t firstFrame = 0;
    std::vector<double> ticks;
};

// Lists the ticks of consecutive frames from firstFrame on, as far as the last grid tick. Expects
// a gridSize of at least 1, which the caller ensures by returning early for an empty grid.
void ComputeFrameTicks(const TempoTrack& tempo, int firstGridIndex, size_t gridSize, int64_t firstFrame,
                       std::vector<double>& out) {
    const int64_t lastGridTick = (int64_t{firstGridIndex} + static_cast<int64_t>(gridSize) - 1) * kTicksPerCurveStep;
    const double x = FrameToSeconds(firstFrame);
    const double e = tempo.ClockToSeconds(static_cast<int>(static_cast<double>(lastGridTick)));
    // Rounding up makes the frames reach the last grid tick before the surplus is cut. From 0.010
    // s to 0.0273 s it is 3.46 steps, so 4, and with the starting frame 5 frames are tried.
    const double steps = std::ceil((e - x) / kSecondsPerFrame);
    const int64_t frameCount =
        steps < 0.0 ? 1 : static_cast<int64_t>(std::min(steps, static_cast<double>(kMaxFrames - 1))) + 1;

    std::vector<double> frameSeconds(static_cast<size_t>(frameCount));
    // Each time is computed from the start instead of by repeated adding, so rounding errors don't
    // build up over a long song.
    for (int64_t k = 0; k < frameCount; ++k)
        frameSeconds[static_cast<size_t>(k)] = x + static_cast<double>(k) * kSecondsPerFrame;
    std::vector<int> frameTicks;
    tempo.SecondsToClocks(frameSeconds, frameTicks);
    while (!frameTicks.empty() && frameTicks.back() > static_cast<double>(lastGridTick)) frameTicks.pop_back();
    out.assign(frameTicks.begin(), frameTicks.end());
}

}  // namespace

void CurveGridToFrames(const TempoTrack& tempo, const std::vector<double>& grid, int firstGridIndex,
                       std::vector<double>& output, int64_t& firstFrame) {
    output.clear();
    const uint64_t revision = tempo.GetMapRevision();
    const double firstSeconds = tempo.ClockToSeconds(CurveIndexToTick(firstGridIndex));
    // Truncating puts the first frame at or just before the first grid tick, so the start of the
    // curve is not missed. A frame before that tick takes the first grid value.
    firstFrame = SecondsToFrame(firstSeconds, true);
    if (grid.empty()) return;

    // One cache per thread needs no lock, and the reference to its ticks below can't be changed by
    // a conversion on another thread.
    thread_local FrameTicks cached;
    if (cached.tempo != &tempo || cached.revision != revision || cached.firstGridIndex != firstGridIndex ||
        cached.gridSize != grid.size() || cached.firstFrame != firstFrame) {
        ComputeFrameTicks(tempo, firstGridIndex, grid.size(), firstFrame, cached.ticks);
        cached.tempo = &tempo;
        cached.revision = revision;
        cached.firstGridIndex = firstGridIndex;
        cached.gridSize = grid.size();
        cached.firstFrame = firstFrame;
    }
    const std::vector<double>& targets = cached.ticks;

    // A curve without any value set resamples to itself everywhere.
    const double first = grid.front();
    // Only a grid filled with one and the same mark qualifies; a mixture of the two marks goes
    // through the resampling.
    if (IsMark(first) && std::all_of(grid.begin(), grid.end(), [first](double v) { return v == first; })) {
        output.assign(targets.size(), first);
        return;
    }
    std::vector<double> gridTicks(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        gridTicks[i] = static_cast<double>((int64_t{firstGridIndex} + static_cast<int64_t>(i)) * kTicksPerCurveStep);
    ResampleCurve(gridTicks, grid, targets, output);
}

}  // namespace cantelo
