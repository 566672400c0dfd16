/*
 * Delivers the input's frames with one extra component: 1 for a frame that had values, 0 for one
 * filled in. Read caches the request, plus a margin of maxDistance_ on a side whose outermost
 * frame is not known to be defined, and Bridge fills undefined frames from defined neighbours in
 * that window. runBegin_ and runEnd_ remember the undefined run around the last filled frame, so
 * that a long gap is not scanned anew for each of its frames.
 */
#include "engine/synthesizer/SequenceInterpolator.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

SequenceInterpolator::SequenceInterpolator(IRandomAccessParameter<double>* input, uint64_t dimension,
                                           const std::vector<double>& defaultFrame, uint64_t maxDistance)
    : input_(input), dimension_(dimension), default_(defaultFrame), maxDistance_(maxDistance),
      cache_(input, dimension) {
    // Pads a short default with zeros or cuts a long one, so that copying it fills exactly
    // dimension_ values.
    default_.resize(dimension_, 0.0);
}

void SequenceInterpolator::Reset() {
    position_ = 0;
    runBegin_ = 0;
    runEnd_ = 0;
}

bool SequenceInterpolator::Open() {
    Reset();
    return input_->Open();
}

void SequenceInterpolator::Close() {
    input_->Close();
    Reset();
}

int64_t SequenceInterpolator::Seek(int32_t offset, int32_t origin) {
    if (origin == FROM_END) throw SynthesizerException("SequenceInterpolator::Seek() Seek from end is not supported.");
    if (origin == FROM_BEGIN || origin == FROM_CURRENT) position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

// The remembered run came from the cached frames, so it goes with them.
void SequenceInterpolator::ReleaseCache() {
    cache_.ReleaseCache();
    runBegin_ = 0;
    runEnd_ = 0;
}

bool SequenceInterpolator::IsDefined(uint64_t frame) {
    // The first component alone marks a frame as undefined. A frame outside the cache counts as
    // undefined too, which makes Read widen its window when it can't tell.
    const double* values = cache_.GetCachedParameterVector(frame);
    return values != nullptr && values[0] != NoValue;
}

void SequenceInterpolator::Bridge(uint64_t frame, uint64_t windowBegin, uint64_t windowEnd, double* out) {
    const uint64_t left = std::max(windowBegin, frame - std::min(maxDistance_, frame));
    const uint64_t right = std::min(windowEnd, frame + maxDistance_);
    if (frame < runBegin_ || frame >= runEnd_) {
        runBegin_ = frame;
        runEnd_ = frame + 1;
    }
    while (runBegin_ > left && !IsDefined(runBegin_ - 1)) --runBegin_;
    while (runEnd_ < right && !IsDefined(runEnd_)) ++runEnd_;

    // Each loop above stops short of its limit just at a defined frame, so runBegin_ - 1 and
    // runEnd_ are then usable neighbours.
    const bool hasLeft = runBegin_ > left;
    const bool hasRight = runEnd_ < right;
    if (hasLeft && hasRight) {
        const double l = static_cast<double>(runBegin_ - 1);
        const double r = static_cast<double>(runEnd_);
        const double a = static_cast<double>(frame);
        const double m = static_cast<double>(maxDistance_);
        // A gap wider than maxDistance_ is blended just where both ends are in reach. With m 10, l
        // 0 and r 16, frames up to 6 copy the left end, frames 7 to 10 get 0.25 to 1, and later
        // ones copy the right end. With r 4, frame 1 gets 1/4.
        const double u = r - l <= m ? (a - l) / (r - l) : (a - (r - m)) / ((l + m) - (r - m));
        const double* before = cache_.GetCachedParameterVector(runBegin_ - 1);
        const double* after = cache_.GetCachedParameterVector(runEnd_);
        for (uint64_t c = 0; c < dimension_; ++c) out[c] = before[c] + (after[c] - before[c]) * u;
    } else if (hasLeft) {
        std::memcpy(out, cache_.GetCachedParameterVector(runBegin_ - 1), sizeof(double) * dimension_);
    } else if (hasRight) {
        std::memcpy(out, cache_.GetCachedParameterVector(runEnd_), sizeof(double) * dimension_);
    } else {
        std::copy(default_.begin(), default_.end(), out);
    }
}

uint64_t SequenceInterpolator::Read(uint64_t count, IParameters<double>& out) {
    if (out.GetDimension() != dimension_ + 1) {
        throw SynthesizerException("SequenceInterpolator::Read() Vector length is wrong.");
    }
    if (count == 0) return 0;
    const uint64_t p = position_;
    const uint64_t windowBegin = IsDefined(p) ? p : p - std::min(p, maxDistance_);
    // With maxDistance_ 10, a read of 5 frames from 100 with both ends undefined asks for frames
    // 90 to 114.
    const uint64_t windowEnd = IsDefined(p + count - 1) ? p + count : p + maxDistance_ + count;
    const uint64_t limit = windowBegin + cache_.CacheRange(windowBegin, windowEnd - windowBegin);
    if (p >= limit) return 0;
    // Margin frames behind the request serve Bridge alone, and an input that ends early shortens
    // the read.
    const uint64_t n = std::min(count, limit - p);
    for (uint64_t i = 0; i < n; ++i) {
        double* frame = out.GetVector(i);
        const double* values = cache_.GetCachedParameterVector(p + i);
        if (values[0] != NoValue) {
            std::memcpy(frame, values, sizeof(double) * dimension_);
            frame[dimension_] = 1.0;
        } else {
            Bridge(p + i, windowBegin, limit, frame);
            frame[dimension_] = 0.0;
        }
    }
    position_ += n;
    return n;
}

}  // namespace nwsinger2
