#pragma once

#include <cstdint>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Spreads a stream of one vector per (phoneme, state), at position
// phoneme x states + state, over the frames of each state.
class PdfParameterAligner : public IRandomAccessParameter<double> {
public:
    PdfParameterAligner(IRandomAccessParameter<double>* input, ITimingInfoGetter* timing, uint64_t states)
        : input_(input), timing_(timing), states_(states) {}

    const ILabel* GetLabel() override { return input_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    uint64_t PdfIndex(const ITimingInfoGetter::TimingInfo& record) const {
        return record.phonemeIndex * states_ + record.stateIndex;
    }

    IRandomAccessParameter<double>* input_;
    ITimingInfoGetter* timing_;
    uint64_t states_;
    GeneratedParameters<double> block_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2
