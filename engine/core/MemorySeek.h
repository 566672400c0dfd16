#pragma once

#include <cstdint>

namespace nwsinger2 {

// Target of a seek in a memory stream: the sum is formed in 32-bit arithmetic,
// so memory streams seek within their first 2 GiB. Throws on an unknown origin
// or a negative target.
int64_t ComputeMemorySeekTarget(int32_t offset, int32_t origin, uint64_t position, uint64_t size);

}  // namespace nwsinger2
