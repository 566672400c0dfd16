#pragma once

#include <cstdint>

#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Stands in front of a node that several consumers share, so that only the
// consumer that owns the node opens and closes it.
class OpenGuard : public SingleInputNode<double> {
public:
    explicit OpenGuard(IRandomAccessParameter<double>* input) : SingleInputNode<double>(input) {}

    bool Open() override { return true; }
    void Close() override {}
    uint64_t Read(uint64_t count, IParameters<double>& out) override { return input_->Read(count, out); }
};

}  // namespace nwsinger2
