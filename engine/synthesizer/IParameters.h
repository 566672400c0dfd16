#pragma once

#include <cstdint>

namespace nwsinger2 {

// A block of frames as a node's Read sees it: frame i is GetDimension() values.
template <typename T>
class IConstParameters {
public:
    virtual ~IConstParameters() = default;
    virtual const T* GetVector(uint64_t index) const = 0;
    virtual uint64_t GetDimension() const = 0;
};

template <typename T>
class IParameters : public IConstParameters<T> {
public:
    using IConstParameters<T>::GetVector;
    virtual T* GetVector(uint64_t index) = 0;
};

}  // namespace nwsinger2
