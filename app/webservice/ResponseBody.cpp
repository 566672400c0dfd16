/*
 * Reads a response body into memory within a size limit, by one of two paths depending on whether
 * the stream announces its length, and decodes such bytes as text.
 */
#include "app/webservice/ResponseBody.h"

#include <algorithm>

#include "app/common/TextFromBytes.h"

namespace cantelo {

namespace {

constexpr int kReadChunkBytes = 16384;

bool ReadAnnouncedBody(juce::InputStream& stream, juce::int64 announced, juce::MemoryBlock& body) {
    body.setSize(static_cast<size_t>(announced));
    auto* bytes = static_cast<char*>(body.getData());
    juce::int64 total = 0;
    while (total < announced) {
        // Capping each read keeps the count within an int: 40000 bytes are asked for as 16384,
        // 16384 and 7232 when reads come back full.
        const int wanted = static_cast<int>(std::min<juce::int64>(announced - total, kReadChunkBytes));
        const int got = stream.read(bytes + total, wanted);
        if (got <= 0) {
            // Once bytes have arrived, an error ends the body just as the stream's end does; only
            // a failure before the first byte is reported.
            if (got < 0 && total == 0) return false;
            break;
        }
        total += got;
    }
    body.setSize(static_cast<size_t>(total));
    return true;
}

bool ReadUnannouncedBody(juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& body) {
    juce::MemoryOutputStream collected;
    juce::HeapBlock<char> chunk(kReadChunkBytes);
    for (;;) {
        const int got = stream.read(chunk.get(), kReadChunkBytes);
        if (got < 0) return false;
        if (got == 0) break;
        // Tested before writing, so the collected bytes never exceed the limit; a body of exactly
        // maxBytes passes.
        if (collected.getDataSize() + static_cast<size_t>(got) > maxBytes) return false;
        collected.write(chunk.get(), static_cast<size_t>(got));
    }
    body = collected.getMemoryBlock();
    return true;
}

}  // namespace

bool ReadResponseBody(juce::InputStream& stream, size_t maxBytes, juce::MemoryBlock& body) {
    body.reset();
    const juce::int64 announced = stream.getTotalLength();
    // A negative length means it is unknown; ruling that out first makes the unsigned cast below
    // valid.
    if (announced >= 0) {
        if (static_cast<juce::uint64>(announced) > maxBytes) return false;
        return ReadAnnouncedBody(stream, announced, body);
    }
    return ReadUnannouncedBody(stream, maxBytes, body);
}

juce::String ResponseText(const juce::MemoryBlock& body) {
    return TextFromBytes(static_cast<const char*>(body.getData()), body.getSize());
}

}  // namespace cantelo
