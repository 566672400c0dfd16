#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nwsinger2 {

// How many entries two lists share at their start or at their end. Whole
// blocks of kBlock entries are compared by memcmp, far faster than entry by
// entry.
namespace SameEntryRuns {

template <uint64_t kBlock>
uint64_t AtStart(const uint64_t* a, const uint64_t* b, uint64_t count) {
    uint64_t same = 0;
    while (count - same >= kBlock && std::memcmp(a + same, b + same, sizeof(uint64_t) * kBlock) == 0) same += kBlock;
    while (same < count && a[same] == b[same]) ++same;
    return same;
}

// Of the last count entries before aEnd and bEnd.
template <uint64_t kBlock>
uint64_t AtEnd(const uint64_t* aEnd, const uint64_t* bEnd, uint64_t count) {
    uint64_t same = 0;
    while (count - same >= kBlock &&
           std::memcmp(aEnd - same - kBlock, bEnd - same - kBlock, sizeof(uint64_t) * kBlock) == 0)
        same += kBlock;
    while (same < count && aEnd[-1 - static_cast<std::ptrdiff_t>(same)] == bEnd[-1 - static_cast<std::ptrdiff_t>(same)])
        ++same;
    return same;
}

}  // namespace SameEntryRuns

}  // namespace nwsinger2
