/*
 * Checks and normalises a matrix once, when it is set, then multiplies each position's inner
 * weights through it.
 */
#include "engine/synthesizer/InterpolationRatioConverter.h"

#include <algorithm>

#include "engine/synthesizer/NormalizeRatios.h"

namespace nwsinger2 {

bool InterpolationRatioConverter::SetMatrix(const std::vector<std::vector<double>>& matrix) {
    if (matrix.empty() || matrix.front().empty()) return false;
    if (matrix.size() != innerRatio_->GetNumRatios()) return false;
    for (const std::vector<double>& row : matrix) {
        if (row.size() != matrix.front().size()) return false;
    }
    matrix_ = matrix;
    // Normalising works on the stored copy, so the caller's matrix keeps its values.
    for (std::vector<double>& row : matrix_) NormalizeRatios(row.size(), row.data());
    return true;
}

bool InterpolationRatioConverter::GetRatios(uint64_t index, double* ratios) {
    std::vector<double> inner;
    if (!innerRatio_->GetRatioList(index, inner)) return false;
    const uint64_t columns = GetNumRatios();
    std::fill(ratios, ratios + columns, 0.0);
    // The inner ratio may have changed its voice count since SetMatrix.
    const uint64_t rows = std::min<uint64_t>(inner.size(), matrix_.size());
    for (uint64_t r = 0; r < rows; ++r) {
        // Inner weights 0.25 and 0.75 through rows (1, 0) and (0.5, 0.5) give 0.625 and 0.375.
        for (uint64_t c = 0; c < columns; ++c) ratios[c] += matrix_[r][c] * inner[r];
    }
    return true;
}

}  // namespace nwsinger2
