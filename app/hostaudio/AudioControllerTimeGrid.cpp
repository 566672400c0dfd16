/*
 * Turns tempo and time signature into bar lengths and snapping distances for a time line in
 * seconds. Both methods convert seconds to clock ticks first, because the tempo and signature
 * tracks are looked up by tick. Bar length falls back to one second where no usable events exist.
 */
#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/hostaudio/AudioController.h"

namespace cantelo {

namespace {

constexpr double kFallbackBarSeconds = 1.0;
constexpr double kGridTicksPerQuarter = TickTime::kTicksPerQuarterNote;
constexpr double kGridTicksPerSixteenth = kGridTicksPerQuarter / 4;
constexpr double kQuarterGridSecondsPerPixel = 0.05;
constexpr double kSixteenthGridSecondsPerPixel = 0.005;

}  // namespace

double AudioController::GetBarLength(double seconds) {
    if (seconds < 0.0) return kFallbackBarSeconds;
    const int clock = tempoTrack.SecondsToClock(seconds);
    int index = -1;
    const juce::ValueTree signature = timeSignatureTrack.GetEventAt(clock, index);
    const juce::ValueTree tempo = tempoTrack.GetEventAt(clock, index);
    if (!signature.isValid() || !tempo.isValid()) return kFallbackBarSeconds;
    const double bpm = tempo[ScoreIds::Tempo];
    const int beats = signature[ScoreIds::Beats];
    const int beatType = signature[ScoreIds::BeatType];
    if (bpm == 0.0 || beatType == 0) return kFallbackBarSeconds;
    // A beat is 4 / beatType quarters and a quarter lasts 60 / bpm seconds: 6/8 at 120 gives 6 *
    // 0.5 * 0.5 = 1.5 seconds.
    return beats * (4.0 / beatType) * (60.0 / bpm);
}

// Returns a distance to add to the time, negative when the grid line lies earlier. At 10 pixels
// per second a pixel spans 0.1 s and quarters apply, at 100 it spans 0.01 s and sixteenths apply,
// and at 400 nothing snaps.
double AudioController::GetSnapOffset(double seconds, double pixelsPerSecond) {
    if (pixelsPerSecond == 0.0) return 0.0;
    const int clock = tempoTrack.SecondsToClock(seconds);
    const double secondsPerPixel = 1.0 / pixelsPerSecond;
    double grid = 0.0;
    if (secondsPerPixel > kQuarterGridSecondsPerPixel)
        grid = kGridTicksPerQuarter;
    else if (secondsPerPixel > kSixteenthGridSecondsPerPixel)
        grid = kGridTicksPerSixteenth;
    else
        return 0.0;
    const auto snapped = static_cast<int>(std::round(clock / grid) * grid);
    return tempoTrack.ClockToSeconds(snapped) - seconds;
}

}  // namespace cantelo
