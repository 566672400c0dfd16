/*
 * Read advances a phoneme at a time rather than a frame at a time, then drops what went past the
 * request.
 */
#include "engine/synthesizer/PositionController.h"

#include "engine/core/CalculateSeekPosition.h"

namespace nwsinger2 {

bool PositionController::Open() {
    position_ = 0;
    return true;
}

int64_t PositionController::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

uint64_t PositionController::Read(uint64_t count, IParameters<double>&) {
    const uint64_t start = position_;
    while (position_ - start < count) {
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(position_);
        if (!record.IsFilled()) break;
        position_ += record.phonemeLength - record.frameInPhoneme;
    }
    // From 10 with count 20 and phonemes ending at 18 and 40, the walk reaches 40 and is set back
    // to 30; if the timing ends at 18, the read returns 8.
    if (position_ - start > count) position_ = start + count;
    return position_ - start;
}

}  // namespace nwsinger2
