#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/MultiInputNode.h"

namespace nwsinger2 {

class IInterpolationRatio;
class ITimingInfoGetter;

// Mixes the parameter streams of several HMM voices of one language into one:
// each frame is the sum of the voices' frames weighted by the ratios of the
// label that the frame belongs to. A voice whose ratio is 0 over a whole block
// is only sought, never read, so that all generators stay at one position.
class HmmParameterInterpolator : public MultiInputNode<double> {
public:
    // Generator i (pushed i-th) produces the parameters of voice i.
    HmmParameterInterpolator(IInterpolationRatio* ratios, ITimingInfoGetter* timing, bool equalWeights);

    void Clear();

    const ILabel* GetLabel() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    // Fills the weights of labels [first, end) and marks the voices that take part.
    void FillWeights(uint64_t firstLabel, uint64_t endLabel);

    IInterpolationRatio* ratios_;
    ITimingInfoGetter* timing_;
    bool equalWeights_;
    GeneratedParameters<double> work_;
    std::vector<double> weights_;
    std::vector<char> used_;
};

}  // namespace nwsinger2
