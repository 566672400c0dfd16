#pragma once

#include <cstdint>
#include <vector>

#include "engine/timing/IDurationDecider.h"
#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

// End frames from the frame counts of a duration decider: the window starts
// at the start frame and, with a target length, is fitted to end at start
// frame + target length.
class ConverterFromDurationToTime : public ITimingDecider {
public:
    // Not owned.
    explicit ConverterFromDurationToTime(IDurationDecider* durationDecider) : durationDecider_(durationDecider) {}

    const ILabel* GetLabel() override { return durationDecider_->GetLabel(); }
    // Both forget the target length and the start frame.
    bool Open() override;
    void Close() override;
    bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) override;

    void SetTargetLength(uint64_t frames) { targetLength_ = frames; }
    void SetStartFrame(uint64_t frame) { startFrame_ = frame; }

private:
    IDurationDecider* durationDecider_;
    uint64_t targetLength_ = IDurationDecider::kNoTarget;
    uint64_t startFrame_ = 0;
};

}  // namespace nwsinger2
