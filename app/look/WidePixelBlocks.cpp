#include "app/look/WidePixelBlocks.h"

namespace cantelo::WidePixelBlocks {

bool WideBlocksAvailable() {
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

}  // namespace cantelo::WidePixelBlocks
