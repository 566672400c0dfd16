#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/timing/TimingGenerator.h"

namespace nwsinger2 {

// Released with the duration network's rows: tells the chain's aligner which
// rows the release kept (those the cache was told to keep), so that it reads
// the differences of only the others again.
class RealignmentRowsNotice : public IParameterCacheReleaser {
public:
    static constexpr uint64_t kNone = UINT64_MAX;

    // Not owned; null tells nothing.
    void Follow(TimingGenerator* chain) {
        chain_ = chain;
        if (chain_ != nullptr) chain_->KeepRealignmentUntilTold();
    }
    void KeepOnRelease(uint64_t before, uint64_t from) {
        before_ = before;
        from_ = from;
    }
    void ReleaseCache() override {
        if (chain_ != nullptr) chain_->RealignmentRowsChanged(before_, from_);
    }

private:
    TimingGenerator* chain_ = nullptr;
    uint64_t before_ = 0;
    uint64_t from_ = kNone;
};

}  // namespace nwsinger2
