#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Adds to, or multiplies, the columns [begin, end) by a value mixed per frame
// from one value per style with the frame's style ratios. A style beyond the
// value list counts as 0 when adding and 1 when multiplying.
class ParameterChangerAccordingToStyle : public SingleInputNode<double> {
public:
    enum Mode : int32_t { kNone = 0, kAdd = 1, kMultiply = 2 };

    ParameterChangerAccordingToStyle(IRandomAccessParameter<double>* source, IInterpolationRatio* ratio)
        : SingleInputNode<double>(source), ratio_(ratio) {}

    void SetParameters(int32_t mode, const std::vector<double>& styleValues, uint64_t begin, uint64_t end);
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IInterpolationRatio* ratio_;
    int32_t mode_ = kNone;
    uint64_t begin_ = 0;
    uint64_t end_ = 0;
    std::vector<double> styleValues_;
    std::vector<double> weights_;
};

}  // namespace nwsinger2
