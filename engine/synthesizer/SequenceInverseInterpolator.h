#pragma once

#include <cstdint>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Undoes the bridging of a sequence interpolator after the network: frames
// whose last column (the flag) is below 0.5 become NoValue again, and the
// flag column is dropped.
class SequenceInverseInterpolator : public SingleInputNode<double> {
public:
    SequenceInverseInterpolator(IRandomAccessParameter<double>* input, uint64_t dimension)
        : SingleInputNode<double>(input), frame_(1, dimension + 1) {}

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    GeneratedParameters<double> frame_;
};

}  // namespace nwsinger2
