/*
 * Serves reads from a borrowed byte range through one cursor, which Read advances and Seek
 * replaces; ToStream ignores the cursor and hands the whole range to a ByteArrayWriter.
 */
#include "engine/core/ConstMemoryStream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ByteArrayStreams.h"
#include "engine/core/MemorySeek.h"

namespace nwsinger2 {

uint64_t ConstMemoryStream::Read(void* buffer, uint64_t count) {
    // Checked first so that size_ - position_ cannot wrap around for a position beyond the end.
    if (position_ >= size_) return 0;
    const uint64_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

int64_t ConstMemoryStream::Seek(int32_t offset, int32_t origin) {
    const int64_t target = ComputeMemorySeekTarget(offset, origin, position_, size_);
    position_ = static_cast<uint64_t>(target);
    return target;
}

IOutputStream& ConstMemoryStream::ToStream(IOutputStream& stream) {
    if (size_ == 0) return stream;
    ByteArrayWriter writer(data_, size_);
    return writer.ToStream(stream);
}

}  // namespace nwsinger2
