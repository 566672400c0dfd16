#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamForward.h"

namespace nwsinger2 {

// Stored lengths and counts come from outside: storage grows only as bytes
// actually arrive, so a huge length in a short stream fails with
// StreamException instead of allocating what the length claims.
void ReadBytesBounded(IInputStream& stream, uint64_t count, std::string& out);
void ReadBytesBounded(IInputStream& stream, uint64_t count, std::vector<uint8_t>& out);

// Reads count little-endian elements of a fixed-width arithmetic type, as
// blocks of their memory image.
template <typename T>
void ReadArrayBounded(IInputStream& stream, uint64_t count, std::vector<T>& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "fixed-width elements only");
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored arrays are little-endian memory images");
    out.clear();
    constexpr uint64_t kElementsPerStep = (uint64_t{1} << 16) / sizeof(T);
    while (out.size() < count) {
        const uint64_t step = std::min<uint64_t>(kElementsPerStep, count - out.size());
        const size_t start = out.size();
        out.resize(start + step);
        ByteArrayReader reader(&out[start], step * sizeof(T));
        reader.FromStream(stream);
    }
}

}  // namespace nwsinger2
