#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/MultiInputNode.h"

namespace nwsinger2 {

// Sums the frames of its generators, each with a weight (1.0 unless set).
// The first generator answers for label and position.
class ParameterAdder : public MultiInputNode<double> {
public:
    ParameterAdder() : MultiInputNode("ParameterAdder", "Parameter adder") {}
    ~ParameterAdder() override { Clear(); }

    void SetWeight(uint64_t index, double weight);
    void Clear();

    // Delivers the fewest frames any generator delivered, with every
    // generator standing after them.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    std::vector<double> weights_;
    GeneratedParameters<double> work_;
};

}  // namespace nwsinger2
