#include "engine/synthesizer/Crossfader.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

namespace {
constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();
}

Crossfader::Crossfader(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing, uint64_t dimension,
                       uint64_t segmentLength, uint64_t crossfadeLength)
    : source_(source),
      timing_(timing),
      dimension_(dimension),
      segmentLength_(segmentLength),
      halfCrossfade_(crossfadeLength / 2),
      end_(kUnknown),
      segmentCount_(kUnknown) {
    if (segmentLength == 0) throw std::invalid_argument("Crossfader::Crossfader() Segment length is zero.");
    for (auto& cache : caches_) cache = std::make_unique<ParameterCache<double>>(source, dimension);
}

void Crossfader::ForgetEnd() {
    end_ = kUnknown;
    segmentCount_ = kUnknown;
}

bool Crossfader::Open() {
    ReleaseCache();
    position_ = 0;
    return source_->Open();
}

void Crossfader::Close() {
    source_->Close();
    ReleaseCache();
    position_ = 0;
}

void Crossfader::ReleaseCache() {
    for (auto& cache : caches_) cache->ReleaseCache();
    ForgetEnd();
}

std::pair<uint64_t, uint64_t> Crossfader::GetCachedRange(int cache) {
    return caches_.at(cache)->GetRange();
}

uint64_t Crossfader::FramesUnchangedBefore(uint64_t changed) const {
    if (halfCrossfade_ == 0) return changed / segmentLength_ * segmentLength_;
    // Segment s reads up to (s + 1) L + h, and its last frames mix in
    // segment s + 1, which reads up to (s + 2) L + h.
    if (changed < 2 * segmentLength_ + halfCrossfade_) return 0;
    return ((changed - halfCrossfade_) / segmentLength_ - 1) * segmentLength_;
}

uint64_t Crossfader::FramesUnchangedFrom(uint64_t changedEnd) const {
    const auto segmentsUpTo = [this](uint64_t frame) { return (frame + segmentLength_ - 1) / segmentLength_; };
    if (halfCrossfade_ == 0) return segmentsUpTo(changedEnd) * segmentLength_;
    // Segment s reads from s L - h, and its first frames mix in segment
    // s - 1, which reads from (s - 1) L - h.
    return (segmentsUpTo(changedEnd + halfCrossfade_) + 1) * segmentLength_;
}

uint64_t Crossfader::SegmentLengthOf(uint64_t segment) const {
    const uint64_t start = segment * segmentLength_;
    if (end_ <= start) return 0;
    return std::min(end_ - start, segmentLength_);
}

// The segment's frames with their margins, read in one go. A short read
// outside the timed frames teaches where the stream ends.
bool Crossfader::Prepare(CacheSlot slot, uint64_t segment) {
    const uint64_t start = segment * segmentLength_;
    const uint64_t begin = start > halfCrossfade_ ? start - halfCrossfade_ : 0;
    const uint64_t end = std::min(start + SegmentLengthOf(segment) + halfCrossfade_, end_);
    ParameterCache<double>& cache = *caches_[slot];
    if (cache.GetRange() == std::make_pair(begin, end)) return true;
    const uint64_t read = cache.Refill(begin, end);
    if (begin + read == end) return true;
    const uint64_t missing = begin + read;
    if (timing_ != nullptr && timing_->GetTimingInfo(missing).IsFilled()) return false;
    end_ = missing;
    segmentCount_ = (missing + segmentLength_ - 1) / segmentLength_;
    return true;
}

// Hands the caches on so that a segment prepared as next (or previous) serves
// as current when the reader gets there.
void Crossfader::Rotate(uint64_t from, uint64_t to) {
    if (to == from + 1) {
        std::rotate(caches_.begin(), caches_.begin() + 1, caches_.end());
    } else if (to + 1 == from) {
        std::rotate(caches_.begin(), caches_.begin() + 2, caches_.end());
    } else if (to == from + 2 || to + 2 == from) {
        std::swap(caches_[kPrevious], caches_[kNext]);
    }
}

int64_t Crossfader::Seek(int32_t offset, int32_t origin) {
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    Rotate(position_ / segmentLength_, target / segmentLength_);
    position_ = target;
    return static_cast<int64_t>(position_);
}

// The previous segment weighs 0.5 - e / (2h) over the first h frames of a
// segment (e the offset in it, h half the crossfade), the next one
// 0.5 - (g - e) / (2h) over the last h - 1 frames (g the segment's length).
uint64_t Crossfader::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    if (out.GetDimension() != dimension_) throw SynthesizerException("Crossfader::Read() Vector length is wrong.");
    uint64_t done = 0;
    while (done < count && position_ < end_) {
        const uint64_t segment = position_ / segmentLength_;
        const uint64_t offset = position_ - segment * segmentLength_;
        const uint64_t length = SegmentLengthOf(segment);
        if (position_ != 0 && offset == 0) Rotate(segment - 1, segment);

        const double* previous = nullptr;
        if (segment > 0 && offset < halfCrossfade_) {
            if (!Prepare(kPrevious, segment - 1)) break;
            previous = caches_[kPrevious]->GetCachedParameterVector(position_);
        }
        if (!Prepare(kCurrent, segment)) break;
        const double* current = caches_[kCurrent]->GetCachedParameterVector(position_);
        if (current == nullptr) break;
        const double* next = nullptr;
        if (segment + 1 < segmentCount_ && length - offset < halfCrossfade_) {
            if (!Prepare(kNext, segment + 1)) break;
            next = caches_[kNext]->GetCachedParameterVector(position_);
        }

        double* frame = out.GetVector(done);
        std::copy_n(current, dimension_, frame);
        const double span = 2.0 * static_cast<double>(halfCrossfade_);
        if (previous != nullptr) {
            const double m = static_cast<double>(offset) / span + 0.5;
            for (uint64_t v = 0; v < dimension_; ++v) frame[v] = (1.0 - m) * previous[v] + m * frame[v];
        }
        if (next != nullptr) {
            const double m = static_cast<double>(length - offset) / span + 0.5;
            for (uint64_t v = 0; v < dimension_; ++v) frame[v] = (1.0 - m) * next[v] + m * frame[v];
        }
        ++position_;
        ++done;
    }
    return done;
}

}  // namespace nwsinger2
