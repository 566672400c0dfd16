#pragma once

#include <cstdint>

#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Lets its input fill only the columns from `begin` on (`length` of them, or
// to the end of the frame when 0); the other columns stay as they are.
class ParameterAccessController : public SingleInputNode<double> {
public:
    ParameterAccessController(IRandomAccessParameter<double>* input, uint64_t begin, uint64_t length = 0)
        : SingleInputNode<double>(input), begin_(begin), length_(length) {}

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    uint64_t begin_;
    uint64_t length_;
};

}  // namespace nwsinger2
