#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cantelo {

// How one timing list stands to an earlier one, each named by a number that names one
// list's values only (0: not named): values [first, first + before) of list `since`
// stand as [first, first + after) of list `now`, and every other value is the same to
// the bit, those after the span moved along by the difference.
struct TimingListChange {
    uint64_t since = 0;
    uint64_t now = 0;
    size_t first = 0;
    size_t before = 0;
    size_t after = 0;

    // Whether the change may be taken of a list numbered `held` of `heldCount` values, to
    // one of `count`.
    bool From(uint64_t held, size_t heldCount, size_t count) const {
        return held != 0 && since == held && now != 0 && first <= heldCount && before <= heldCount - first &&
               count == heldCount - before + after;
    }
};

// A number no other timing list of the process is named by.
inline uint64_t NewTimingListNumber() {
    static std::atomic<uint64_t> numbers{0};
    return ++numbers;
}

}  // namespace cantelo
