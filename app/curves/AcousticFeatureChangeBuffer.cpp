/*
 * Collects the values of one gesture over a snapshot of the user's curve and hands them to the
 * song track when the object is destroyed. Write widens one contiguous span, held as start and
 * edited, and GetValueAt reads that span over the snapshot in startValues. In alt mode the
 * destructor first lets ApplyCrossingRule put parts of the span back, so the track receives the
 * trimmed result in a single call.
 */
#include "app/curves/AcousticFeatureChangeBuffer.h"

#include <algorithm>

#include "app/curves/CurveValues.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

AcousticFeaturePanel::ChangeBuffer::ChangeBuffer(int64_t kindOfCurve, IFrameParameter& parameter,
                                                 std::vector<double> userValues, bool alt, juce::int64 time,
                                                 double tick, double value)
    : kind(kindOfCurve),
      altMode(alt),
      frameParameter(parameter),
      creationTime(time),
      lastTick(tick),
      lastValue(value),
      startValues(std::move(userValues)) {}

// The parameter object is held by reference and called here, so it must outlive the buffer.
// Discard clears hasData, which makes this return before anything is sent.
AcousticFeaturePanel::ChangeBuffer::~ChangeBuffer() {
    if (!hasData || start < 0 || edited.empty()) return;
    if (altMode) ApplyCrossingRule();
    frameParameter.ChangeFrameParameters(static_cast<int>(kind), edited, start);
}

void AcousticFeaturePanel::ChangeBuffer::Write(int a, const std::vector<double>& values, double tick, double value) {
    const auto count = static_cast<int>(values.size());
    if (a < 0 || a + count > static_cast<int>(startValues.size())) return;
    if (!hasData) {
        // Compared while lastTick still holds the tick given to the constructor. A first write to
        // the left of it gives false, and ApplyCrossingRule then walks the span from its right
        // end.
        direction = tick >= lastTick;
        lastTick = tick;
        lastValue = value;
        start = a;
        edited = values;
        hasData = true;
        return;
    }
    lastTick = tick;
    lastValue = value;
    const int oldEnd = start + static_cast<int>(edited.size());
    const int newStart = std::min(a, start);
    const int newEnd = std::max(a + count, oldEnd);
    std::vector<double> merged(static_cast<size_t>(newEnd - newStart), NoEditValue);
    // Old values go in first so that the new ones win where both overlap: frames 10 to 14 joined
    // by 12 to 16 give seven slots, with 12 to 14 taken from the new write.
    std::copy(edited.begin(), edited.end(), merged.begin() + (start - newStart));
    std::copy(values.begin(), values.end(), merged.begin() + (a - newStart));
    start = newStart;
    edited = std::move(merged);
}

double AcousticFeaturePanel::ChangeBuffer::GetValueAt(int frame) const {
    if (frame < 0 || frame >= static_cast<int>(startValues.size())) return 0.0;
    if (hasData && frame >= start && frame < start + static_cast<int>(edited.size()))
        return edited[static_cast<size_t>(frame - start)];
    return startValues[static_cast<size_t>(frame)];
}

void AcousticFeaturePanel::ChangeBuffer::ApplyCrossingRule() {
    if (!hasData || start < 0 || edited.empty()) return;
    const auto n = static_cast<int>(edited.size());
    std::vector<double> analysed;
    frameParameter.GetFrameParameters(static_cast<int>(kind), analysed, true, start, n, false);
    if (static_cast<int>(analysed.size()) != n) return;
    // A copy is needed because restore(k) overwrites edited[k] just before the drawn value at k is
    // compared.
    const std::vector<double> drawn = edited;
    auto existing = [&](int k) {
        const double before = startValues[static_cast<size_t>(start + k)];
        return IsValid(before) ? before : analysed[static_cast<size_t>(k)];
    };
    auto restore = [&](int k) {
        const double before = startValues[static_cast<size_t>(start + k)];
        edited[static_cast<size_t>(k)] = IsValid(before) ? before : NoEditValue;
    };
    // Neighbours lie one apart, so two segments over the same step meet exactly when
    // the drawn curve's distance to the existing one changes sign or touches zero.
    const int step = direction ? 1 : -1;
    // With distances 2, 1, -1, -2 walked from the left, frames 0 and 1 are restored, the product
    // -1 between frames 1 and 2 flips discarding, and frames 2 and 3 stay as drawn.
    int k = direction ? 0 : n - 1;
    bool discarding = true;
    for (int i = 0; i + 1 < n; ++i, k += step) {
        const int next = k + step;
        if (discarding) restore(k);
        const double before = drawn[static_cast<size_t>(k)] - existing(k);
        const double after = drawn[static_cast<size_t>(next)] - existing(next);
        if (before * after <= 0.0) discarding = !discarding;
    }
    // The loop looks at pairs and stops one short, so k now stands on the last frame of the walk,
    // or on the single frame of a one-frame span.
    if (discarding) restore(k);
}

}  // namespace cantelo
