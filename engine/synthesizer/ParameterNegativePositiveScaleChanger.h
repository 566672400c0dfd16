#pragma once

#include <cstdint>

#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Scales negative values by one factor and positive values by another, so
// that -1 .. +1 maps onto an asymmetric range. NoValue, being negative, is
// scaled too.
class ParameterNegativePositiveScaleChanger : public SingleInputNode<double> {
public:
    explicit ParameterNegativePositiveScaleChanger(IRandomAccessParameter<double>* source)
        : SingleInputNode<double>(source) {}
    ~ParameterNegativePositiveScaleChanger() override { Reset(); }

    void SetScales(double negativeScale, double positiveScale) {
        negativeScale_ = negativeScale;
        positiveScale_ = positiveScale;
    }
    void Reset() { SetScales(1.0, 1.0); }

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    double negativeScale_ = 1.0;
    double positiveScale_ = 1.0;
};

}  // namespace nwsinger2
