#pragma once

#include <cstdint>

namespace nwsinger2 {

// A list whose entries are set by index from zero-terminated texts.
class ISettableStringList {
public:
    virtual ~ISettableStringList() = default;
    virtual void Set(uint64_t index, const char* text) = 0;
};

}  // namespace nwsinger2
