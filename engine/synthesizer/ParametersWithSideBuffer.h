#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameters.h"
#include "engine/synthesizer/Matrix.h"

namespace nwsinger2 {

// A block laid out as left side rows, then a caller's block of center frames,
// then right side rows, so that a node can read context around the frames it
// delivers straight into the caller's block.
class ParametersWithSideBuffer : public IParameters<double> {
public:
    explicit ParametersWithSideBuffer(uint64_t dimension) : dimension_(dimension) {}

    void SetSideSizes(uint64_t left, uint64_t right);
    void SetCenter(IParameters<double>* center, uint64_t count);

    const double* GetVector(uint64_t index) const override;
    double* GetVector(uint64_t index) override;
    uint64_t GetDimension() const override { return dimension_; }

private:
    uint64_t dimension_;
    Matrix<double> sides_;
    uint64_t leftCount_ = 0;
    uint64_t rightCount_ = 0;
    IParameters<double>* center_ = nullptr;
    uint64_t centerCount_ = 0;
};

}  // namespace nwsinger2
