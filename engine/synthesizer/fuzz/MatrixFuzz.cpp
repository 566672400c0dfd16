#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/synthesizer/Matrix.h"

// Stored matrices from arbitrary bytes: only StreamException may escape, and
// whatever loads stores back as the bytes it came from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    nwsinger2::Matrix<double> matrix;
    try {
        matrix.FromStream(stream);
    } catch (const nwsinger2::StreamException&) {
        return 0;
    }
    nwsinger2::MemoryStream stored;
    matrix.ToStream(stored);
    if (stored.GetSize() != stream.GetPosition() ||
        !std::equal(stored.GetBytes().begin(), stored.GetBytes().end(), data)) {
        __builtin_trap();
    }
    return 0;
}
