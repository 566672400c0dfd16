/*
 * Adds up a decider's frame counts into end frames; since Open resets the target length and start
 * frame, both must be set after it.
 */
#include "engine/timing/ConverterFromDurationToTime.h"

namespace nwsinger2 {

bool ConverterFromDurationToTime::Open() {
    targetLength_ = IDurationDecider::kNoTarget;
    startFrame_ = 0;
    return durationDecider_->Open();
}

void ConverterFromDurationToTime::Close() {
    targetLength_ = IDurationDecider::kNoTarget;
    startFrame_ = 0;
    durationDecider_->Close();
}

bool ConverterFromDurationToTime::DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) {
    endFrames.clear();
    if (count == 0) return true;
    if (!durationDecider_->DecideDuration(first, count, targetLength_, endFrames)) return false;
    if (endFrames.empty()) return true;
    // With start frame 100, counts of 3, 0 and 4 become 103, 103 and 107.
    endFrames[0] += startFrame_;
    for (uint64_t k = 1; k < endFrames.size(); ++k) endFrames[k] += endFrames[k - 1];
    return true;
}

}  // namespace nwsinger2
