/*
 * Fuzz target that reads a string, a 32-bit count and an array of 16-bit values from one stream,
 * in that order, so where the string ends decides which bytes become the count.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/BoundedRead.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamableString.h"

// Stored strings and arrays from arbitrary bytes: only StreamException may escape.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    try {
        std::string text;
        nwsinger2::StreamReadableString readable(text);
        stream >> readable;
        uint32_t count = 0;
        stream >> count;
        std::vector<uint16_t> values;
        // count comes straight from the input and may be far larger than the bytes that remain.
        nwsinger2::ReadArrayBounded(stream, count, values);
    } catch (const nwsinger2::StreamException&) {
    }
    return 0;
}
