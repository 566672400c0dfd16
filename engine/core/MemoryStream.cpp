/*
 * Keeps a stream's contents in one byte vector with a single position that Read, Write and Seek
 * share, so bytes just written are read back only after the position is moved. Seek may set the
 * position beyond the end: Read then delivers nothing, and Write grows the vector over the gap.
 */
#include "engine/core/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ByteArrayStreams.h"
#include "engine/core/MemorySeek.h"

namespace nwsinger2 {

namespace {
constexpr uint64_t kLoadChunkBytes = 1024000;
constexpr uint64_t kReserveHeadroomBytes = 1024000;
}  // namespace

uint64_t MemoryStream::Read(void* buffer, uint64_t count) {
    if (position_ >= bytes_.size()) return 0;
    const uint64_t n = std::min<uint64_t>(count, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

uint64_t MemoryStream::Write(const void* bytes, uint64_t count) {
    // A write of no bytes returns before the growth below, so it leaves a gap unfilled.
    if (count == 0) return 0;
    const uint64_t end = position_ + count;
    if (end > bytes_.size()) {
        // Reserving twice the needed end keeps a run of small appends from copying the whole
        // buffer each time.
        if (bytes_.capacity() < end) bytes_.reserve(2 * end);
        bytes_.resize(end, 0);
    }
    std::memcpy(bytes_.data() + position_, bytes, count);
    position_ = end;
    return count;
}

int64_t MemoryStream::Seek(int32_t offset, int32_t origin) {
    const int64_t target = ComputeMemorySeekTarget(offset, origin, position_, bytes_.size());
    position_ = static_cast<uint64_t>(target);
    return target;
}

IInputStream& MemoryStream::FromStream(IInputStream& stream) {
    bytes_.clear();
    position_ = 0;
    uint64_t received = 0;
    for (;;) {
        bytes_.resize(received + kLoadChunkBytes, 0);
        const uint64_t got = stream.Read(bytes_.data() + received, kLoadChunkBytes);
        received += got;
        // A read shorter than the chunk is taken as the end of the stream; the unused rest is cut
        // off below.
        if (got != kLoadChunkBytes) break;
    }
    bytes_.resize(received);
    return stream;
}

IOutputStream& MemoryStream::ToStream(IOutputStream& stream) {
    if (bytes_.empty()) return stream;
    ByteArrayWriter writer(bytes_.data(), bytes_.size());
    return writer.ToStream(stream);
}

void MemoryStream::Clear() {
    bytes_.clear();
    position_ = 0;
}

void MemoryStream::Reserve(uint64_t size) {
    const uint64_t wanted = size + kReserveHeadroomBytes;
    if (bytes_.capacity() < wanted) bytes_.reserve(wanted);
}

}  // namespace nwsinger2
