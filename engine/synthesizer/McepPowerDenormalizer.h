#pragma once

#include <cstdint>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// Adds a separate power stream (one value per frame) to the first
// coefficient of a mel-cepstrum. The power stream answers for label and
// position; a shorter power stream shortens the read.
class McepPowerDenormalizer : public IRandomAccessParameter<double> {
public:
    McepPowerDenormalizer(IRandomAccessParameter<double>* power, IRandomAccessParameter<double>* source)
        : power_(power), source_(source) {}

    const ILabel* GetLabel() override { return power_->GetLabel(); }
    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return power_->GetPosition(); }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IRandomAccessParameter<double>* power_;
    IRandomAccessParameter<double>* source_;
    GeneratedParameters<double> powers_;
};

}  // namespace nwsinger2
