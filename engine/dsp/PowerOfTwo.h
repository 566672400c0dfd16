/*
 * Tests for a power of two by clearing the lowest set bit: 8 & 7 is 0, 12 & 11 leaves 8.
 */
#pragma once

#include <cstdint>

namespace nwsinger2 {

inline bool IsPowerOfTwo(uint64_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

}  // namespace nwsinger2
