#pragma once

#include <cstdint>

namespace nwsinger2 {

// Byte length of the character that starts with the given lead byte; text
// code steps through multibyte text by it, so it is never 0.
class ICharRange {
public:
    virtual ~ICharRange() = default;
    virtual uint64_t GetCharLength(uint8_t leadByte) const = 0;
};

}  // namespace nwsinger2
