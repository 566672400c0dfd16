#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IParameters.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Passes its source's frames on and keeps the last `keep` frames before the
// read position, so that a reader that steps back a little finds them here.
class PastParameterCache : public IRandomAccessParameter<double>,
                           public IParameters<double>,
                           public IParameterCacheReleaser {
public:
    PastParameterCache(IRandomAccessParameter<double>* source, uint64_t dimension, uint64_t keep)
        : source_(source), dimension_(dimension), keep_(keep) {}

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;
    void ReleaseCache() override;

    // The cached frame, or null.
    const double* GetVector(uint64_t frame) const override;
    double* GetVector(uint64_t frame) override;
    uint64_t GetDimension() const override { return dimension_; }

    uint64_t GetCacheBegin() const { return cacheBegin_; }
    uint64_t GetCacheEnd() const { return cacheEnd_; }

private:
    IRandomAccessParameter<double>* source_;
    uint64_t dimension_;
    uint64_t keep_;
    // Frames [cacheBegin_, cacheEnd_), end to end.
    std::vector<double> rows_;
    uint64_t cacheBegin_ = 0;
    uint64_t cacheEnd_ = 0;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
