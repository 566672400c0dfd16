#pragma once

#include <cstdint>
#include <vector>

#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

// Lays the user's end frames (one per state of the song, kNotDecided where
// the user set none) over what an inner decider decides. Opening or closing
// forgets them, so the owner sets them after opening.
class TimingOverwriter : public ITimingDecider {
public:
    // Neither is owned; the inner decider may be null.
    TimingOverwriter(ILabelHolder* labelHolder, ITimingDecider* innerDecider)
        : labelHolder_(labelHolder), innerDecider_(innerDecider) {}

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override;
    void Close() override;
    // Throws std::logic_error when the inner decider returns more entries
    // than asked for. The inner decider is not asked where the user gave
    // every end frame of the span.
    bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) override;

    void SetOverwriteList(const std::vector<uint64_t>& endFrames) { overwrites_ = endFrames; }
    void ClearOverwriteList() { overwrites_.clear(); }
    const std::vector<uint64_t>& GetOverwriteList() const { return overwrites_; }
    bool IsOverwriteListDifferent(const std::vector<uint64_t>& endFrames) const { return endFrames != overwrites_; }

private:
    bool GivesEveryEndFrame(uint64_t first, uint64_t count) const;

    ILabelHolder* labelHolder_;
    ITimingDecider* innerDecider_;
    std::vector<uint64_t> overwrites_;
};

}  // namespace nwsinger2
