#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameters.h"

namespace nwsinger2 {

// A view of part of another block, made for one read: frame i of the view is
// the columns [elementOffset, elementOffset + dimension) of frame
// i + frameOffset of the target. The creator keeps it inside the target.
template <typename T>
class ParameterAccessor : public IParameters<T> {
public:
    ParameterAccessor(IParameters<T>& target, uint64_t frameOffset, uint64_t elementOffset, uint64_t dimension)
        : target_(target), frameOffset_(frameOffset), elementOffset_(elementOffset), dimension_(dimension) {}

    const T* GetVector(uint64_t index) const override {
        return static_cast<const IParameters<T>&>(target_).GetVector(index + frameOffset_) + elementOffset_;
    }
    T* GetVector(uint64_t index) override { return target_.GetVector(index + frameOffset_) + elementOffset_; }
    uint64_t GetDimension() const override { return dimension_; }

private:
    IParameters<T>& target_;
    uint64_t frameOffset_;
    uint64_t elementOffset_;
    uint64_t dimension_;
};

}  // namespace nwsinger2
