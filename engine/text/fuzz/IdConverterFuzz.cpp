#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/IdConverter.h"

// The input is a stored id converter. It must be refused, leaving the
// converter empty, or load whole and write back as many bytes as it read.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    IdConverter converter;
    MemoryStream written;
    try {
        converter.FromStream(stream);
    } catch (const StreamException&) {
        converter.ToStream(written);
        if (written.GetSize() != sizeof(uint64_t)) std::abort();
        return 0;
    }
    converter.ToStream(written);
    if (written.GetSize() != stream.GetPosition()) std::abort();
    return 0;
}
