/*
 * Passes over a source for good at its first read of 0, because current_ only moves forward.
 */
#include "engine/voice/InputStreamConnector.h"

namespace nwsinger2 {

uint64_t InputStreamConnector::Read(void* buffer, uint64_t count) {
    while (current_ < sources_.size()) {
        const uint64_t read = sources_[current_]->Read(buffer, count);
        if (read != 0) return read;
        ++current_;
    }
    return 0;
}

}  // namespace nwsinger2
