#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IParameterChanger.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Multiplies chosen values of every frame by a scale each and keeps them
// within per-value limits. The change of a value is its scale. NoValue stays;
// without any scale other than 1.0 the limits do not apply either.
class ParameterScaleConverter : public SingleInputNode<double>, public IParameterChanger<double> {
public:
    explicit ParameterScaleConverter(IRandomAccessParameter<double>* source) : SingleInputNode<double>(source) {}

    void SetChange(uint64_t index, double scale) override;
    double GetChange(uint64_t index) override;
    void SetLowerLimit(uint64_t index, double value);
    void SetUpperLimit(uint64_t index, double value);

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    std::vector<double> scales_;
    std::vector<double> lowerLimits_;
    std::vector<double> upperLimits_;
};

}  // namespace nwsinger2
