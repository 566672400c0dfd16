/*
 * Copies a range of elements from each source frame into the caller's vector, packed frame after
 * frame.
 */
#include "engine/graph/ParameterContainer.h"

#include <algorithm>
#include <stdexcept>

namespace nwsinger2 {

void ParameterContainer::SetParameters(const IConstParameters<double>& source, uint64_t count) {
    if (count == 0) return;
    // Compared by subtraction so that no sum can overflow: with dimension 4 and offset 2, 3
    // elements exceed the 2 left and throw.
    if (elementOffset_ > source.GetDimension() || elementsPerFrame_ > source.GetDimension() - elementOffset_) {
        throw std::out_of_range("ParameterContainer::SetParameters() Element index is out of range.");
    }
    for (uint64_t frame = 0; frame < count; ++frame) {
        // Tested frame by frame, so frames copied before a throw stay in the vector.
        if (frame >= frameCount_ || (frame + 1) * elementsPerFrame_ > values_->size()) {
            throw std::out_of_range("ParameterContainer::SetParameters() Frame index is out of range.");
        }
        const double* from = source.GetVector(frame) + elementOffset_;
        std::copy(from, from + elementsPerFrame_, values_->begin() + frame * elementsPerFrame_);
    }
}

}  // namespace nwsinger2
