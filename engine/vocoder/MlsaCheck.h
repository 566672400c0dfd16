#pragma once

#include <cstdint>
#include <vector>

#include "engine/dsp/MlsaDigitalFilterStabilityCheck.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Keeps every mel-cepstral frame within the stability limit of the MLSA
// filter: an unstable frame is scaled down to the limit.
class MlsaCheck : public SingleInputNode<double> {
public:
    MlsaCheck(IRandomAccessParameter<double>* source, uint64_t order, double alpha);

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    MlsaDigitalFilterStabilityCheck check_;
    std::vector<double> frame_;
};

}  // namespace nwsinger2
