#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/WindowParameterCache.h"

namespace nwsinger2 {

// Bridges the undefined frames of a stream (first value NoValue) so that a
// network sees a continuous sequence: a gap between two defined frames
// within maxDistance frames becomes a straight line between them, a gap
// reached from one side only repeats that side, and a gap with neither the
// default frame. Each output frame carries one more column: 1.0 for the
// stream's own values, 0.0 for bridged ones.
class SequenceInterpolator : public IRandomAccessParameter<double>, public IParameterCacheReleaser {
public:
    SequenceInterpolator(IRandomAccessParameter<double>* input, uint64_t dimension,
                         const std::vector<double>& defaultFrame, uint64_t maxDistance);

    const ILabel* GetLabel() override { return input_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;
    void ReleaseCache() override;

private:
    bool IsDefined(uint64_t frame);
    void Bridge(uint64_t frame, uint64_t windowBegin, uint64_t windowEnd, double* out);
    void Reset();

    IRandomAccessParameter<double>* input_;
    uint64_t dimension_;
    std::vector<double> default_;
    uint64_t maxDistance_;
    ParameterCache<double> cache_;
    uint64_t position_ = 0;
    uint64_t runBegin_ = 0;
    uint64_t runEnd_ = 0;
};

}  // namespace nwsinger2
