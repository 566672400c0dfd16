/*
 * Turns an offset and an origin into an absolute position for a memory stream, which the caller
 * then stores itself.
 */
#include "engine/core/MemorySeek.h"

#include <stdexcept>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

int64_t ComputeMemorySeekTarget(int32_t offset, int32_t origin, uint64_t position, uint64_t size) {
    uint32_t base = 0;
    switch (origin) {
        case FROM_BEGIN: base = 0; break;
        case FROM_CURRENT: base = static_cast<uint32_t>(position); break;
        case FROM_END: base = static_cast<uint32_t>(size); break;
        default: throw std::logic_error("Failed to seek memory stream. Unknown base.");
    }
    // Wrapping 32-bit sum, read back as signed.
    const auto target = static_cast<int32_t>(base + static_cast<uint32_t>(offset));
    // From position 10, an offset of -4 wraps round to 6, while -11 gives -1 and throws. The size
    // sets no upper limit here.
    if (target < 0) throw std::range_error("Failed to seek memory stream. Out of range.");
    return target;
}

}  // namespace nwsinger2
