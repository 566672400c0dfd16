#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"
#include "engine/synthesizer/WindowParameterCache.h"

namespace nwsinger2 {

// Pulls a power stream (one value per frame) down to -3 in silences ("sil")
// and in the quiet frames of pauses ("pau"), with 20-frame ramps towards the
// frames around them. It reads up to 20 frames of context on either side
// through its own cache.
class NoiseGate : public SingleInputNode<double>, public IParameterCacheReleaser {
public:
    NoiseGate(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
              const LabelContextExtractor& phonemeExtractor, double threshold);

    bool Open() override;
    void Close() override;
    void ReleaseCache() override { cache_.ReleaseCache(); }
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    enum class Kind { kSilence, kPause, kOther };

    Kind KindOf(const ITimingInfoGetter::TimingInfo& record, const ILabel& label) const;
    uint64_t WindowStart(const ILabel& label);
    uint64_t WindowEnd(uint64_t requestEnd, const ILabel& label);
    void Reset();

    ITimingInfoGetter* timing_;
    LabelContextExtractor phonemeExtractor_;
    double threshold_;
    ParameterCache<double> cache_;
    uint64_t position_ = 0;
    std::vector<double> values_;
    std::vector<double> weights_;
};

}  // namespace nwsinger2
