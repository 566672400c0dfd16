#pragma once

#include <cstdint>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingGenerator.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

class HmmModel;

// Serves a duration-type HMM model as rows: for every entry of a timing, the
// model's distribution for that entry's phoneme and state (means, then
// variances, then the weight of a multi-space model).
class ConverterFromPdfToParameter : public IRandomAccessParameter<double> {
public:
    // Nothing is owned; the label is the timing node's.
    ConverterFromPdfToParameter(ITimingGenerator* labelHolder, ITimingInfoGetter* timing, const HmmModel& model);

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    // Stops early at the end of the timing or where the model has no
    // distribution.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    uint64_t GetRowWidth() const { return vectorLength_ * windowCount_ * 2 + (multiSpace_ ? 1 : 0); }

private:
    ITimingGenerator* labelHolder_;
    const HmmModel& model_;
    ITimingInfoGetter* timing_;
    uint64_t vectorLength_;
    uint64_t windowCount_ = 1;
    bool multiSpace_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
