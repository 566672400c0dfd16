#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameters.h"

namespace nwsinger2 {

// A non-owning view of frames laid end to end in a caller's array.
template <typename T>
class VectorParameterWrapper final : public IParameters<T> {
public:
    VectorParameterWrapper(T* data, uint64_t dimension) : data_(data), dimension_(dimension) {}

    const T* GetVector(uint64_t index) const override { return data_ + index * dimension_; }
    T* GetVector(uint64_t index) override { return data_ + index * dimension_; }
    uint64_t GetDimension() const override { return dimension_; }

private:
    T* data_;
    uint64_t dimension_;
};

}  // namespace nwsinger2
