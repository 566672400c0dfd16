#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace cantelo {

// The text juce::File::loadFileAsString gives for a file of these bytes: it
// gathers them in a memory stream and decodes that. (Decoding a buffer of exactly
// the bytes instead reads one byte past a buffer that holds only a UTF-8 byte
// order mark; the stream's buffer always has room beyond its data.)
inline juce::String FileTextOf(const uint8_t* data, size_t size) {
    juce::MemoryOutputStream stream;
    stream.write(data, size);
    return stream.toString();
}

}  // namespace cantelo
