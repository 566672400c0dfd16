#pragma once

#include <cstdint>

namespace nwsinger2 {

// A global offset per column, such as a pitch or alpha change.
template <typename T>
class IParameterChanger {
public:
    virtual ~IParameterChanger() = default;
    virtual void SetChange(uint64_t column, T value) = 0;
    virtual T GetChange(uint64_t column) = 0;
};

}  // namespace nwsinger2
