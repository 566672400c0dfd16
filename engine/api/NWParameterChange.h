#pragma once

#include <cstdint>

namespace nwsinger2 {

// How a list read by NWSinger::GetParameterChange stands to the list the read
// before it gave: where known, values [first, first + before) of that list
// stand as [first, first + after) of this one, and every other value is the
// same to the bit, those after the span moved along by the difference.
struct NWParameterChange {
    bool known = false;
    uint64_t first = 0;
    uint64_t before = 0;
    uint64_t after = 0;
};

}  // namespace nwsinger2
