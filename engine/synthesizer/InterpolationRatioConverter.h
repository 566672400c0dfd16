#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"

namespace nwsinger2 {

// Maps the R weights of an inner ratio onto C weights through an R x C
// matrix whose rows are each a mix: weight c = sum over r of row r, column c,
// times inner weight r.
class InterpolationRatioConverter : public IInterpolationRatio {
public:
    // Not owned.
    explicit InterpolationRatioConverter(IInterpolationRatio* innerRatio) : innerRatio_(innerRatio) {}

    // Refused, changing nothing, unless there is one non-empty row per inner
    // weight and all rows are equally long; the stored rows are normalised.
    bool SetMatrix(const std::vector<std::vector<double>>& matrix);

    bool GetRatios(uint64_t index, double* ratios) override;
    // The row length; 0 before a matrix is set.
    uint64_t GetNumRatios() override { return matrix_.empty() ? 0 : matrix_.front().size(); }

private:
    IInterpolationRatio* innerRatio_;
    std::vector<std::vector<double>> matrix_;
};

}  // namespace nwsinger2
