/*
 * Turns an offset and origin into a new position, throwing instead of returning a position out of
 * range.
 */
#include "engine/core/CalculateSeekPosition.h"

#include <stdexcept>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

uint64_t CalculateSeekPosition(uint64_t position, int32_t offset, int32_t origin) {
    switch (origin) {
        case FROM_BEGIN:
            if (offset < 0) throw SynthesizerException("Cannot seek. Out of range.");
            return static_cast<uint64_t>(offset);
        case FROM_CURRENT: {
            // Widening keeps the sign, so the unsigned sum works backwards too: 10 with -4 gives
            // 6. With -20 it wraps, its low 32 bits read as -10, and it throws.
            const uint64_t target = position + static_cast<uint64_t>(static_cast<int64_t>(offset));
            if (static_cast<int32_t>(static_cast<uint32_t>(target)) < 0) {
                throw SynthesizerException("Cannot seek. Out of range.");
            }
            return target;
        }
        case FROM_END:
            throw SynthesizerException("Cannot seek from end. (Only FROM_BEGIN and FROM_CURRENT are allowed)");
        default: throw std::invalid_argument("Invalid direction of seek.");
    }
}

}  // namespace nwsinger2
