#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/IStreamable.h"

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

// Writes the memory image of a fixed-width array, which is its little-endian
// stored form; nothing for an empty array.
template <typename T>
IOutputStream& WriteArray(IOutputStream& stream, const std::vector<T>& values) {
    static_assert(std::is_arithmetic_v<T>, "fixed-width elements only");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored arrays are little-endian memory images");
    if (values.empty()) return stream;
    ByteArrayWriter writer(values.data(), values.size() * sizeof(T));
    return writer.ToStream(stream);
}

}  // namespace nwsinger2
