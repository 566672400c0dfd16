#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameters.h"
#include "engine/synthesizer/Matrix.h"

namespace nwsinger2 {

// A block that owns its frames: frame i is row i of the matrix.
template <typename T>
class GeneratedParameters : public IParameters<T> {
public:
    GeneratedParameters() = default;
    GeneratedParameters(uint64_t frames, uint64_t dimension) : matrix_(frames, dimension) {}

    const T* GetVector(uint64_t index) const override { return matrix_.GetRow(index); }
    T* GetVector(uint64_t index) override { return matrix_.GetRow(index); }
    uint64_t GetDimension() const override { return matrix_.GetColumns(); }

    Matrix<T>& GetMatrix() { return matrix_; }
    const Matrix<T>& GetMatrix() const { return matrix_; }

private:
    Matrix<T> matrix_;
};

}  // namespace nwsinger2
