#pragma once

#include <cstdint>
#include <vector>

#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

// Decides nothing: every state is left to the durations of the model.
class NotSpecifiedTimingDecider : public ITimingDecider {
public:
    // Not owned.
    explicit NotSpecifiedTimingDecider(ILabelHolder* labelHolder) : labelHolder_(labelHolder) {}

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override { return true; }
    void Close() override {}
    bool DecideTiming(uint64_t, uint64_t count, std::vector<uint64_t>& endFrames) override {
        endFrames.assign(count, kNotDecided);
        return true;
    }

private:
    ILabelHolder* labelHolder_;
};

}  // namespace nwsinger2
