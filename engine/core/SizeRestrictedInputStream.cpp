/*
 * Caps each read at the bytes remaining and counts what the source really delivered, so short
 * reads stay exact.
 */
#include "engine/core/SizeRestrictedInputStream.h"

#include <algorithm>

namespace nwsinger2 {

uint64_t SizeRestrictedInputStream::Read(void* buffer, uint64_t count) {
    if (consumed_ >= size_) return 0;
    const uint64_t read = source_.Read(buffer, std::min(count, size_ - consumed_));
    consumed_ += read;
    return read;
}

}  // namespace nwsinger2
