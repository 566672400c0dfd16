#include <cstddef>
#include <cstdint>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/WavHeader.h"

// WAV headers from arbitrary bytes: only StreamException may escape, and a
// header that reads must also write or refuse with StreamException.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    nwsinger2::WavHeader header;
    try {
        header.FromStream(stream);
    } catch (const nwsinger2::StreamException&) {
        return 0;
    }
    nwsinger2::MemoryStream written;
    try {
        header.ToStream(written);
    } catch (const nwsinger2::StreamException&) {
    }
    return 0;
}
