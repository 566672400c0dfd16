/*
 * Answers whether the 256-bit block functions may be used: the processor has AVX2 and no
 * NarrowBlocksOnly object is alive.
 */
#include "app/look/WidePixelBlocks.h"

#include <atomic>

namespace cantelo::WidePixelBlocks {

namespace {

// A count rather than a flag, so that NarrowBlocksOnly objects may overlap: with two alive, ending
// one leaves 1, still narrow.
std::atomic<int> narrowOnly{0};

bool ProcessorRunsWideBlocks() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
#else
    return false;
#endif
}

}  // namespace

bool WideBlocksAvailable() {
    return ProcessorRunsWideBlocks() && narrowOnly.load(std::memory_order_relaxed) == 0;
}

NarrowBlocksOnly::NarrowBlocksOnly() {
    narrowOnly.fetch_add(1, std::memory_order_relaxed);
}

NarrowBlocksOnly::~NarrowBlocksOnly() {
    narrowOnly.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace cantelo::WidePixelBlocks
