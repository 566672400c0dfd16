/*
 * Reads a claimed number of bytes in steps of at most 65536, growing the container just before
 * each step.
 */
#include "engine/core/BoundedRead.h"

#include <algorithm>

#include "engine/core/ByteArrayStreams.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kBytesPerStep = 1 << 16;

template <typename Container>
void ReadInSteps(IInputStream& stream, uint64_t count, Container& out) {
    // A count of 0 leaves out empty without reading. If the stream ends early, the reader throws
    // and out keeps its size including the unfilled step.
    out.clear();
    while (out.size() < count) {
        const uint64_t step = std::min<uint64_t>(kBytesPerStep, count - out.size());
        const size_t start = out.size();
        out.resize(start + step);
        ByteArrayReader reader(&out[start], step);
        reader.FromStream(stream);
    }
}

}  // namespace

void ReadBytesBounded(IInputStream& stream, uint64_t count, std::string& out) { ReadInSteps(stream, count, out); }

void ReadBytesBounded(IInputStream& stream, uint64_t count, std::vector<uint8_t>& out) {
    ReadInSteps(stream, count, out);
}

}  // namespace nwsinger2
