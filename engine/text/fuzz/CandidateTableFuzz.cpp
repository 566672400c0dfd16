#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/CandidateTable.h"

// The input is a stored candidate table. It must be refused, leaving the
// table empty, or load whole; every candidate of every key is then readable
// and the table writes back the bytes it read.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    CandidateTable table;
    try {
        table.FromStream(stream);
    } catch (const StreamException&) {
        if (table.GetCandidateCount(0) != 0) std::abort();
        return 0;
    }
    MemoryStream written;
    table.ToStream(written);
    const uint64_t consumed = stream.GetPosition();
    if (written.GetSize() != consumed || std::memcmp(written.GetBytes().data(), data, consumed) != 0) std::abort();
    for (uint64_t key = 0; key < 64; ++key) {
        const uint32_t count = table.GetCandidateCount(key);
        for (uint32_t i = 0; i < count; ++i) table.GetCandidate(key, i);
        try {
            table.GetCandidate(key, count);
        } catch (const std::logic_error&) {
            continue;
        }
        std::abort();
    }
    return 0;
}
