/*
 * Maps the flags of standard streams to byte counts and exceptions, and caps the size of one call,
 * since std::streamsize is signed and cannot hold the largest 64-bit counts.
 */
#include "engine/core/StreamWrappers.h"

#include <algorithm>
#include <limits>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kLargestBlock = static_cast<uint64_t>(std::numeric_limits<std::streamsize>::max());

}  // namespace

uint64_t InputStreamWrapper::Read(void* buffer, uint64_t count) {
    if (stream_->eof()) return 0;
    // A zero count on a failed stream goes on to the read below, which delivers nothing and ends
    // in the exception.
    if (count == 0 && !stream_->fail()) return 0;
    stream_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(std::min(count, kLargestBlock)));
    const std::streamsize arrived = stream_->gcount();
    if (arrived > 0) return static_cast<uint64_t>(arrived);
    if (!stream_->eof()) throw StreamException("InputStreamWrapper::Read()");
    return 0;
}

uint64_t OutputStreamWrapper::write(const void* bytes, uint64_t count) {
    const auto* source = static_cast<const char*>(bytes);
    uint64_t left = count;
    while (left > 0) {
        const uint64_t block = std::min(left, kLargestBlock);
        stream_->write(source, static_cast<std::streamsize>(block));
        source += block;
        left -= block;
    }
    // One check after the loop is enough, because the failure flag stays set through later writes.
    if (stream_->fail()) throw StreamException("OutputStreamWrapper::write()");
    return count;
}

}  // namespace nwsinger2
