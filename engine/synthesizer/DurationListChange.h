#pragma once

#include <cstdint>

namespace nwsinger2 {

// How a list of durations read stands to the list read before it: where known,
// values [first, first + before) of the earlier list stand as [first, first +
// after) of this one and every other value is the same to the bit, those after
// the span moved along by the difference.
struct DurationListChange {
    bool known = false;
    uint64_t first = 0;
    uint64_t before = 0;
    uint64_t after = 0;
};

}  // namespace nwsinger2
