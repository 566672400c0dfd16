/*
 * Computes a weight between 0 and 1 for each frame and blends the power towards the gated level by
 * it. Read first widens the request to a window that holds any open frame near enough to affect a
 * ramp, fetches that window through the cache, sets weights to 0 or 1 by phoneme and threshold,
 * and then smooths them in a forward and a backward pass. The node keeps its own position, which
 * Seek sets and Read advances, so the window may reach back before it.
 */
#include "engine/synthesizer/NoiseGate.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

namespace {
constexpr uint64_t kRampFrames = 20;
constexpr double kGatedLevel = -3.0;
}  // namespace

NoiseGate::NoiseGate(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                     const LabelContextExtractor& phonemeExtractor, double threshold)
    : SingleInputNode<double>(source),
      timing_(timing),
      phonemeExtractor_(phonemeExtractor),
      threshold_(threshold),
      cache_(source, 1) {}

void NoiseGate::Reset() {
    position_ = 0;
    values_.clear();
    weights_.clear();
}

// Cached frames and the position belong to the previous run, so both go before the input opens.
bool NoiseGate::Open() {
    cache_.ReleaseCache();
    Reset();
    return input_->Open();
}

void NoiseGate::Close() {
    input_->Close();
    cache_.ReleaseCache();
    Reset();
}

int64_t NoiseGate::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

NoiseGate::Kind NoiseGate::KindOf(const ITimingInfoGetter::TimingInfo& record, const ILabel& label) const {
    // A position without a filled record, or with a phoneme beyond the label, counts as sounding
    // and is never gated.
    if (!record.IsFilled() || record.phonemeIndex >= label.GetSize()) return Kind::kOther;
    const char* name = phonemeExtractor_.Extract(label.GetContexts(record.phonemeIndex));
    if (std::strcmp(name, "sil") == 0) return Kind::kSilence;
    if (std::strcmp(name, "pau") == 0) return Kind::kPause;
    return Kind::kOther;
}

// Back over the silent phonemes around position to the last frame of the
// sounding phoneme before them, but no further than the ramp length.
uint64_t NoiseGate::WindowStart(const ILabel& label) {
    // The test keeps the unsigned subtraction from wrapping near the start: position 5 gives 0.
    const uint64_t earliest = position_ > kRampFrames ? position_ - kRampFrames : 0;
    const ITimingInfoGetter::TimingInfo here = timing_->GetTimingInfo(position_);
    if (KindOf(here, label) == Kind::kOther) return position_;
    // Goes to the first frame of the current phoneme, then back a phoneme at a time. At position
    // 108, 8 frames into a silence, start is 100; if frame 99 sounds, the window begins there.
    uint64_t start = position_ - std::min<uint64_t>(here.frameInPhoneme, position_);
    while (start > earliest) {
        const ITimingInfoGetter::TimingInfo before = timing_->GetTimingInfo(start - 1);
        if (KindOf(before, label) == Kind::kOther) {
            --start;
            break;
        }
        start -= std::min<uint64_t>(before.frameInPhoneme + 1, start);
    }
    return std::max(start, earliest);
}

// On over the silent phonemes from the request's end to the first frame of
// the sounding phoneme after them, but no further than the ramp length.
uint64_t NoiseGate::WindowEnd(uint64_t requestEnd, const ILabel& label) {
    // The frame 20 away from an open one gets weight 0, so context beyond this cannot change a
    // delivered value.
    const uint64_t latest = requestEnd + kRampFrames;
    ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(requestEnd);
    if (KindOf(record, label) == Kind::kOther) {
        // When a sounding phoneme begins right at the request's end, its first frame is included
        // so that the ramp can rise towards it. Later in the phoneme the last requested frame is
        // open itself and needs no context.
        return record.IsFilled() && record.frameInPhoneme == 0 ? requestEnd + 1 : requestEnd;
    }
    uint64_t end = requestEnd;
    while (end < latest) {
        // Adds what is left of the phoneme, landing on the first frame of the next.
        end += record.phonemeLength - record.frameInPhoneme;
        if (end >= latest) break;
        record = timing_->GetTimingInfo(end);
        if (!record.IsFilled()) break;
        if (KindOf(record, label) == Kind::kOther) {
            ++end;
            break;
        }
    }
    return std::min(end, latest);
}

uint64_t NoiseGate::Read(uint64_t count, IParameters<double>& out) {
    if (out.GetDimension() != 1) throw SynthesizerException("Wrong vector length.");
    const ILabel* label = GetLabel();
    if (label == nullptr) throw SynthesizerException("NoiseGate::Read() Not opened.");
    if (count == 0) return 0;

    const uint64_t start = WindowStart(*label);
    const uint64_t end = WindowEnd(position_ + count, *label);
    const uint64_t cached = cache_.CacheRange(start, end - start);
    if (cached == 0 || start + cached <= position_) return 0;
    // The cache may hold less than asked. With start 88, 30 cached frames, position 108 and count
    // 20, the data ends at 118 and 10 frames are delivered.
    const uint64_t delivered = std::min(count, start + cached - position_);
    values_.resize(cached);
    VectorParameterWrapper<double> values(values_.data(), 1);
    if (cache_.Get(start, cached, values, false) < cached) throw SynthesizerException("Failed to get cache.");

    weights_.resize(cached);
    for (uint64_t i = 0; i < cached; ++i) {
        const Kind kind = KindOf(timing_->GetTimingInfo(start + i), *label);
        // A silence is gated at any level, a pause only below the threshold, so loud frames within
        // a pause stay open and get ramps too.
        const bool gated = kind == Kind::kSilence || (kind == Kind::kPause && values_[i] < threshold_);
        weights_[i] = gated ? 0.0 : 1.0;
    }
    // Ramps of kRampFrames frames lead out of and into every open frame.
    uint64_t counter = 0;
    // After an open frame the weights fall 0.95, 0.9 and so on to 0 at the twentieth. No ramp
    // value reaches 1, so the exact comparison still picks out the open frames in both passes.
    for (uint64_t i = 0; i < cached; ++i) {
        if (weights_[i] == 1.0) {
            counter = kRampFrames;
        } else if (counter > 0) {
            --counter;
            weights_[i] = static_cast<double>(counter) / kRampFrames;
        }
    }
    counter = 0;
    for (uint64_t i = cached; i-- > 0;) {
        if (weights_[i] == 1.0) {
            counter = kRampFrames;
        } else if (counter > 0) {
            --counter;
            // Where two ramps meet the higher wins: a 5-frame gap between open frames gets 0.95,
            // 0.9, 0.85, 0.9, 0.95.
            weights_[i] = std::max(weights_[i], static_cast<double>(counter) / kRampFrames);
        }
    }
    for (uint64_t i = 0; i < delivered; ++i) {
        // Skips the context frames before the position; they served only the ramps.
        const uint64_t w = position_ - start + i;
        double value = values_[w];
        // A weight of 0.95 turns 2.0 into 1.9 - 0.15 = 1.75. Open frames skip the arithmetic and
        // keep their exact value.
        if (weights_[w] < 1.0) value = weights_[w] * value + (1.0 - weights_[w]) * kGatedLevel;
        out.GetVector(i)[0] = value;
    }
    position_ += delivered;
    return delivered;
}

}  // namespace nwsinger2
