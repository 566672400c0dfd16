/*
 * Copies a row with stores that bypass the caches when it is at least kRowBytes long and SSE2 is
 * built in, else with memcpy; Finish() then fences those stores.
 */
#include "app/look/StreamedRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantelo::StreamedRows {

void CopyRow(juce::uint8* row, const juce::uint8* source, int bytes) {
#if defined(__SSE2__)
    constexpr int kVector = 16;
    if (bytes >= kRowBytes) {
        const auto misaligned = static_cast<int>(reinterpret_cast<std::uintptr_t>(row) & (kVector - 1));
        // The streaming store needs a 16-byte aligned destination, so memcpy fills up to it: a row
        // starting 5 past a multiple gives a head of 11.
        const int head = misaligned == 0 ? 0 : kVector - misaligned;
        std::memcpy(row, source, static_cast<size_t>(head));
        int i = head;
        for (; i + kVector <= bytes; i += kVector)
            _mm_stream_si128(reinterpret_cast<__m128i*>(row + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
        std::memcpy(row + i, source + i, static_cast<size_t>(bytes - i));
        return;
    }
#endif
    std::memcpy(row, source, static_cast<size_t>(bytes));
}

void Finish() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace cantelo::StreamedRows
