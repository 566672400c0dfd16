// Built with AVX2 enabled; called only where the processor has it.
#include <immintrin.h>

#include "engine/dsp/ScaledAdd.h"

namespace nwsinger2 {

void scaledadd::RunAvx2(double* target, double gain, const double* source, uint64_t count) {
    const __m256d g = _mm256_set1_pd(gain);
    uint64_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256d a = _mm256_add_pd(_mm256_loadu_pd(target + k), _mm256_mul_pd(g, _mm256_loadu_pd(source + k)));
        const __m256d b =
            _mm256_add_pd(_mm256_loadu_pd(target + k + 4), _mm256_mul_pd(g, _mm256_loadu_pd(source + k + 4)));
        _mm256_storeu_pd(target + k, a);
        _mm256_storeu_pd(target + k + 4, b);
    }
    for (; k < count; ++k) target[k] += gain * source[k];
}

void scaledadd::SumAvx2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                        uint64_t count) {
    uint64_t k = 0;
    // Four registers at a time, so that their chains of adds overlap.
    for (; k + 16 <= count; k += 16) {
        __m256d t0 = _mm256_loadu_pd(target + k), t1 = _mm256_loadu_pd(target + k + 4);
        __m256d t2 = _mm256_loadu_pd(target + k + 8), t3 = _mm256_loadu_pd(target + k + 12);
        for (uint64_t s = 0; s < sourceCount; ++s) {
            const __m256d g = _mm256_set1_pd(gains[s]);
            const double* source = sources[s] + k;
            t0 = _mm256_add_pd(t0, _mm256_mul_pd(g, _mm256_loadu_pd(source)));
            t1 = _mm256_add_pd(t1, _mm256_mul_pd(g, _mm256_loadu_pd(source + 4)));
            t2 = _mm256_add_pd(t2, _mm256_mul_pd(g, _mm256_loadu_pd(source + 8)));
            t3 = _mm256_add_pd(t3, _mm256_mul_pd(g, _mm256_loadu_pd(source + 12)));
        }
        _mm256_storeu_pd(target + k, t0);
        _mm256_storeu_pd(target + k + 4, t1);
        _mm256_storeu_pd(target + k + 8, t2);
        _mm256_storeu_pd(target + k + 12, t3);
    }
    for (; k + 4 <= count; k += 4) {
        __m256d t = _mm256_loadu_pd(target + k);
        for (uint64_t s = 0; s < sourceCount; ++s)
            t = _mm256_add_pd(t, _mm256_mul_pd(_mm256_set1_pd(gains[s]), _mm256_loadu_pd(sources[s] + k)));
        _mm256_storeu_pd(target + k, t);
    }
    for (; k < count; ++k) {
        double t = target[k];
        for (uint64_t s = 0; s < sourceCount; ++s) t += gains[s] * sources[s][k];
        target[k] = t;
    }
}

}  // namespace nwsinger2
