#include "engine/dsp/ScaledAdd.h"

#include <emmintrin.h>

namespace nwsinger2 {

namespace {

using Run = void (*)(double*, double, const double*, uint64_t);

Run Widest() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return scaledadd::RunAvx512;
    if (__builtin_cpu_supports("avx2")) return scaledadd::RunAvx2;
    return scaledadd::RunSse2;
}

}  // namespace

void scaledadd::RunSse2(double* target, double gain, const double* source, uint64_t count) {
    const __m128d g = _mm_set1_pd(gain);
    uint64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128d a = _mm_add_pd(_mm_loadu_pd(target + k), _mm_mul_pd(g, _mm_loadu_pd(source + k)));
        const __m128d b = _mm_add_pd(_mm_loadu_pd(target + k + 2), _mm_mul_pd(g, _mm_loadu_pd(source + k + 2)));
        _mm_storeu_pd(target + k, a);
        _mm_storeu_pd(target + k + 2, b);
    }
    for (; k < count; ++k) target[k] += gain * source[k];
}

void AddScaled(double* target, double gain, const double* source, uint64_t count) {
    static const Run run = Widest();
    run(target, gain, source, count);
}

}  // namespace nwsinger2
