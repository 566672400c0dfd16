#include "engine/vocoder/NoiseAndSineLanes.h"

namespace nwsinger2 {

namespace {

NoiseAndSineLanes Widest() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return Avx512NoiseAndSineLanes();
    if (__builtin_cpu_supports("avx2")) return Avx2NoiseAndSineLanes();
    return Sse2NoiseAndSineLanes();
}

}  // namespace

const NoiseAndSineLanes& WidestNoiseAndSineLanes() {
    static const NoiseAndSineLanes lanes = Widest();
    return lanes;
}

}  // namespace nwsinger2
