#pragma once

#include <cstdint>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// Fills a caller buffer with exactly its size in bytes from a stream.
class ByteArrayReader : public IStreamReadable {
public:
    ByteArrayReader(void* buffer, uint64_t size) : buffer_(buffer), size_(size) {}
    IInputStream& FromStream(IInputStream& stream) override;

private:
    void* buffer_;
    uint64_t size_;
};

// Writes exactly count caller bytes to a stream.
class ByteArrayWriter : public IStreamWritable {
public:
    ByteArrayWriter(const void* bytes, uint64_t count) : bytes_(bytes), count_(count) {}
    IOutputStream& ToStream(IOutputStream& stream) override;

private:
    const void* bytes_;
    uint64_t count_;
};

}  // namespace nwsinger2
