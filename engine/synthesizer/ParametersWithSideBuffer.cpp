/*
 * Presents left side rows, a center block and right side rows as one run of frames. The center is
 * kept as a pointer, not copied, so it must stay alive while frames are fetched.
 */
#include "engine/synthesizer/ParametersWithSideBuffer.h"

#include <stdexcept>

namespace nwsinger2 {

void ParametersWithSideBuffer::SetSideSizes(uint64_t left, uint64_t right) {
    sides_.Resize(left + right, dimension_);
    leftCount_ = left;
    rightCount_ = right;
}

void ParametersWithSideBuffer::SetCenter(IParameters<double>* center, uint64_t count) {
    // Null is accepted with a count of 0, as GetVector then never reaches the center.
    if (center == nullptr && count != 0) {
        throw std::invalid_argument("Cannot set center block of parameters with side buffer. Null pointer.");
    }
    center_ = center;
    centerCount_ = count;
}

double* ParametersWithSideBuffer::GetVector(uint64_t index) {
    if (index >= leftCount_ + centerCount_ + rightCount_) {
        throw std::out_of_range(
            "Cannot get frame parameter vector from parameters with side buffer. Index is too large.");
    }
    if (index < leftCount_) return sides_.GetRow(index);
    if (index < leftCount_ + centerCount_) return center_->GetVector(index - leftCount_);
    // Both sides share one matrix: with 2 left, 5 center and 3 right frames, index 7 is row 2, the
    // first right one.
    return sides_.GetRow(index - centerCount_);
}

const double* ParametersWithSideBuffer::GetVector(uint64_t index) const {
    return const_cast<ParametersWithSideBuffer*>(this)->GetVector(index);
}

}  // namespace nwsinger2
