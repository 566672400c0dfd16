#include "engine/dsp/ScaledAdd.h"

#include <emmintrin.h>

namespace nwsinger2 {

namespace {

using Run = void (*)(double*, double, const double*, uint64_t);
using Sum = void (*)(double*, const double*, const double* const*, uint64_t, uint64_t);

Run Widest() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return scaledadd::RunAvx512;
    if (__builtin_cpu_supports("avx2")) return scaledadd::RunAvx2;
    return scaledadd::RunSse2;
}

Sum WidestSum() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return scaledadd::SumAvx512;
    if (__builtin_cpu_supports("avx2")) return scaledadd::SumAvx2;
    return scaledadd::SumSse2;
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

void scaledadd::SumSse2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                        uint64_t count) {
    uint64_t k = 0;
    // Four registers at a time, so that their chains of adds overlap.
    for (; k + 8 <= count; k += 8) {
        __m128d t0 = _mm_loadu_pd(target + k), t1 = _mm_loadu_pd(target + k + 2);
        __m128d t2 = _mm_loadu_pd(target + k + 4), t3 = _mm_loadu_pd(target + k + 6);
        for (uint64_t s = 0; s < sourceCount; ++s) {
            const __m128d g = _mm_set1_pd(gains[s]);
            const double* source = sources[s] + k;
            t0 = _mm_add_pd(t0, _mm_mul_pd(g, _mm_loadu_pd(source)));
            t1 = _mm_add_pd(t1, _mm_mul_pd(g, _mm_loadu_pd(source + 2)));
            t2 = _mm_add_pd(t2, _mm_mul_pd(g, _mm_loadu_pd(source + 4)));
            t3 = _mm_add_pd(t3, _mm_mul_pd(g, _mm_loadu_pd(source + 6)));
        }
        _mm_storeu_pd(target + k, t0);
        _mm_storeu_pd(target + k + 2, t1);
        _mm_storeu_pd(target + k + 4, t2);
        _mm_storeu_pd(target + k + 6, t3);
    }
    for (; k + 2 <= count; k += 2) {
        __m128d t = _mm_loadu_pd(target + k);
        for (uint64_t s = 0; s < sourceCount; ++s)
            t = _mm_add_pd(t, _mm_mul_pd(_mm_set1_pd(gains[s]), _mm_loadu_pd(sources[s] + k)));
        _mm_storeu_pd(target + k, t);
    }
    for (; k < count; ++k) {
        double t = target[k];
        for (uint64_t s = 0; s < sourceCount; ++s) t += gains[s] * sources[s][k];
        target[k] = t;
    }
}

void AddScaled(double* target, double gain, const double* source, uint64_t count) {
    static const Run run = Widest();
    run(target, gain, source, count);
}

void AddScaledSum(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                  uint64_t count) {
    static const Sum sum = WidestSum();
    sum(target, gains, sources, sourceCount, count);
}

}  // namespace nwsinger2
