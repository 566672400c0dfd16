/*
 * Computes the amplitude and frequency values that an edit of a vibrato block writes: scaled,
 * stretched or shortened, drawn by hand, or removed. The functions hold no state and lay the
 * user's curve over the analysed one, because a user marker can either leave the analysed value in
 * force or hide it. A length change first settles each frame on one number, then resamples that
 * sequence and, when the block got shorter, marks the frames it gave up. Results are new curves,
 * except for block removal, which edits the user's curves in place.
 */
#include "app/curves/VibratoBlockEdits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#include "app/curves/CurveValues.h"
#include "app/curves/VibratoValues.h"

namespace cantelo {

using namespace curvevalue;

namespace vibrato {

namespace {
// In Hz, and inside the 2 to 10 range of the frequency curve; a stroke gives only a depth, so the
// rate is fixed.
constexpr double kStrokeRate = 3.0;

// The value of each frame: the user's, else the analysed one where the user has not
// edited, else the one before (start before the first frame).
std::vector<float> EffectiveValues(const std::vector<double>& analysed, const std::vector<double>& user, double start) {
    // The output has the user curve's length and the analysed curve is read at the same indices,
    // so it must be at least as long. A removed frame takes the value before it, which leaves the
    // interpolator a sequence without markers.
    std::vector<float> out(user.size());
    double previous = start;
    for (size_t i = 0; i < user.size(); ++i) {
        if (IsValid(user[i])) {
            previous = user[i];
        } else if (user[i] == NoEditValue && IsValid(analysed[i])) {
            previous = analysed[i];
        }
        out[i] = static_cast<float>(previous);
    }
    return out;
}

// Brings a curve to n values by repeating its last one or cutting the tail: {5, 6} with n = 4
// becomes {5, 6, 6, 6}. An empty curve stays empty, having no last value to repeat.
void PadTo(std::vector<double>& values, size_t n) {
    if (!values.empty() && values.size() < n) values.resize(n, values.back());
    if (values.size() > n) values.resize(n);
}

// m values resampled from the sequence, the interpolator's history filled by a run
// over the reversed sequence first.
std::vector<double> Resample(const std::vector<float>& sequence, int m, double ratio) {
    // The interpolator starts with a history of zeros, which would pull the first outputs towards
    // 0. The reversed run ends near the sequence's first value, so the forward run starts from a
    // matching history; it also overwrites all the output of the first run. The speed is input
    // samples per output sample, hence 1 / ratio: at ratio 2 each output advances half a frame.
    juce::LagrangeInterpolator interpolator;
    std::vector<float> reversed(sequence.rbegin(), sequence.rend()), out(static_cast<size_t>(m));
    // The interpolator may read a few samples past the count it is given.
    reversed.resize(reversed.size() + 8, reversed.empty() ? 0.0f : reversed.back());
    std::vector<float> forward(sequence);
    forward.resize(forward.size() + 8, forward.empty() ? 0.0f : forward.back());
    interpolator.reset();
    interpolator.process(1.0 / ratio, reversed.data(), out.data(), m);
    interpolator.process(1.0 / ratio, forward.data(), out.data(), m);
    return {out.begin(), out.end()};
}

// The none marker hides an analysed value; where there is none to hide, the frame can stay
// unedited.
double Removed(double analysed) {
    return IsValid(analysed) ? NoneValue : NoEditValue;
}
}  // namespace

std::vector<double> ScaleCurve(const std::vector<double>& analysed, const std::vector<double>& user, double factor,
                               double lo, double hi) {
    if (analysed.size() != user.size() || user.empty()) return {};
    std::vector<double> out(user.size());
    for (size_t i = 0; i < user.size(); ++i) {
        // Markers pass through unscaled, since a factor would turn them into ordinary numbers.
        // With factor 2 and a limit of 400, 150 becomes 300 and 250 becomes 400.
        const double value = IsValid(user[i]) ? user[i] : analysed[i];
        out[i] = IsValid(value) ? std::clamp(value * factor, lo, hi) : value;
    }
    return out;
}

LengthChange ChangeLength(int start, const VibratoCurves& analysedIn, const VibratoCurves& userIn, int n, double ratio,
                          bool leftEdge) {
    LengthChange change;
    VibratoCurves analysed = analysedIn, user = userIn;
    // All four curves must have n values before they are combined frame by frame. One empty curve
    // or n of 0 ends the call with empty curves, which tells the caller there is nothing to write.
    for (auto* curve : {&analysed.amplitude, &analysed.frequency, &user.amplitude, &user.frequency}) {
        if (curve->empty() || n <= 0) return change;
        PadTo(*curve, static_cast<size_t>(n));
    }
    // Rounds down: 10 frames at ratio 1.25 give 12.
    const int m = static_cast<int>(n * ratio);
    if (m <= 0) return change;
    // 200 cents and 6 Hz, the middles of the two ranges, serve the frames before the first known
    // value.
    std::vector<double> amplitude =
        Resample(EffectiveValues(analysed.amplitude, user.amplitude, 200.0), m, ratio);
    std::vector<double> frequency = Resample(EffectiveValues(analysed.frequency, user.frequency, 6.0), m, ratio);
    if (m >= n) {
        // Dragging the left edge keeps the right end in place: start 100, n 10 and m 15 begin at
        // 95 and still end at 110. The start frame never goes below 0.
        change.first = leftEdge ? std::max(0, start + n - m) : start;
        change.curves = {std::move(amplitude), std::move(frequency)};
        return change;
    }
    change.first = start;
    change.curves.amplitude.resize(static_cast<size_t>(n));
    change.curves.frequency.resize(static_cast<size_t>(n));
    // A shortened block still writes all n frames, so that the ones it gave up lose their vibrato.
    // With n 10 and m 5, a left-edge drag marks frames 0 to 4 and puts the resampled values in 5
    // to 9; a right-edge drag does the reverse.
    const int marked = n - m;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        const bool isMarked = leftEdge ? i < marked : i >= m;
        // Meaningful only for unmarked frames; on a marked frame of a left-edge drag the
        // difference is negative and the index is not used.
        const auto from = static_cast<size_t>(leftEdge ? i - marked : i);
        change.curves.amplitude[k] = isMarked ? Removed(analysed.amplitude[k]) : amplitude[from];
        change.curves.frequency[k] = isMarked ? Removed(analysed.frequency[k]) : frequency[from];
    }
    return change;
}

VibratoCurves FromStroke(const std::vector<double>& drawn, const std::vector<double>& analysedPitch,
                         const std::vector<double>& userPitch) {
    const size_t n = std::min({drawn.size(), analysedPitch.size(), userPitch.size()});
    VibratoCurves out{std::vector<double>(n, NoEditValue), std::vector<double>(n, NoEditValue)};
    // Pitch values are natural logarithms of frequency, so a semitone is a difference of ln 2 /
    // 12. A line half a semitone above or below the pitch gives a depth of 50 cents.
    const double semitone = std::log(2.0) / 12.0;
    for (size_t i = 0; i < n; ++i) {
        const double reference = IsValid(userPitch[i]) ? userPitch[i] : analysedPitch[i];
        if (!IsValid(reference) || !IsValid(drawn[i])) continue;
        out.amplitude[i] = std::min(std::abs(drawn[i] - reference) / semitone * 100.0, kAmplitudeMaximum);
        out.frequency[i] = kStrokeRate;
    }
    return out;
}

void RemoveBlocks(VibratoCurves& user, int first, const std::vector<const VibratoBlock*>& blocks,
                  const VibratoCurves& cached) {
    // Counts only frames that both user curves cover, since each pass writes both.
    const int end = first + static_cast<int>(std::min(user.amplitude.size(), user.frequency.size()));
    for (const VibratoBlock* block : blocks)
        for (int f = std::max(first, block->startFrame); f < std::min(end, block->startFrame + block->frameCount); ++f) {
            // The user curves start at first, the cached ones at frame 0 of the song. With first
            // 100, a block of 10 frames from 95 touches user entries 0 to 4 and cached entries 100
            // to 104.
            const auto k = static_cast<size_t>(f - first), c = static_cast<size_t>(f);
            user.amplitude[k] = c < cached.amplitude.size() && cached.amplitude[c] == NoEditValue ? NoEditValue : NoneValue;
            user.frequency[k] = c < cached.frequency.size() && cached.frequency[c] == NoEditValue ? NoEditValue : NoneValue;
        }
}

}  // namespace vibrato

}  // namespace cantelo
