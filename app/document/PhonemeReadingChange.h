#pragma once

#include <cstddef>
#include <cstdint>

namespace cantelo {

// How one reading of a song's analysed phonemes differs from the reading before it.
// Readings are told apart by states (0: none to rely on). Where known, phonemes
// [first, first + before) of the reading of `since` stand as [first, first + after)
// of this one, and every other phoneme reads alike.
struct PhonemeReadingChange {
    uint64_t since = 0;
    uint64_t state = 0;
    bool known = false;
    size_t first = 0;
    size_t before = 0;
    size_t after = 0;
};

}  // namespace cantelo
