#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/MultiInputNode.h"

namespace nwsinger2 {

// Mixes its generators frame by frame with the weights the ratio gives for
// that frame, one weight per generator. The first generator answers for label
// and position.
class ParameterInterpolator : public MultiInputNode<double> {
public:
    explicit ParameterInterpolator(IInterpolationRatio* ratio)
        : MultiInputNode("ParameterInterpolator", "Parameter interpolator"), ratio_(ratio) {}
    ~ParameterInterpolator() override { Clear(); }

    void Clear();

    // Refuses a ratio whose count differs from the generators'.
    bool Open() override;
    // Stops at the first frame without ratios or where a generator ends,
    // leaving every generator there.
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IInterpolationRatio* ratio_;
    std::vector<double> ratios_;
    std::vector<double> scratch_;
};

}  // namespace nwsinger2
