// Built with AVX-512F enabled; called only where the processor has it.
#include <immintrin.h>

#include "engine/dsp/ScaledAdd.h"

namespace nwsinger2 {

void scaledadd::RunAvx512(double* target, double gain, const double* source, uint64_t count) {
    const __m512d g = _mm512_set1_pd(gain);
    uint64_t k = 0;
    for (; k + 8 <= count; k += 8)
        _mm512_storeu_pd(target + k, _mm512_add_pd(_mm512_loadu_pd(target + k), _mm512_mul_pd(g, _mm512_loadu_pd(source + k))));
    if (k < count) {
        const __mmask8 rest = static_cast<__mmask8>((1u << (count - k)) - 1u);
        const __m512d t = _mm512_maskz_loadu_pd(rest, target + k);
        _mm512_mask_storeu_pd(target + k, rest, _mm512_add_pd(t, _mm512_mul_pd(g, _mm512_maskz_loadu_pd(rest, source + k))));
    }
}

// Four registers at a time, so that their chains of adds overlap.
void scaledadd::SumAvx512(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                          uint64_t count) {
    uint64_t k = 0;
    for (; k + 32 <= count; k += 32) {
        __m512d t0 = _mm512_loadu_pd(target + k), t1 = _mm512_loadu_pd(target + k + 8);
        __m512d t2 = _mm512_loadu_pd(target + k + 16), t3 = _mm512_loadu_pd(target + k + 24);
        for (uint64_t s = 0; s < sourceCount; ++s) {
            const __m512d g = _mm512_set1_pd(gains[s]);
            const double* source = sources[s] + k;
            t0 = _mm512_add_pd(t0, _mm512_mul_pd(g, _mm512_loadu_pd(source)));
            t1 = _mm512_add_pd(t1, _mm512_mul_pd(g, _mm512_loadu_pd(source + 8)));
            t2 = _mm512_add_pd(t2, _mm512_mul_pd(g, _mm512_loadu_pd(source + 16)));
            t3 = _mm512_add_pd(t3, _mm512_mul_pd(g, _mm512_loadu_pd(source + 24)));
        }
        _mm512_storeu_pd(target + k, t0);
        _mm512_storeu_pd(target + k + 8, t1);
        _mm512_storeu_pd(target + k + 16, t2);
        _mm512_storeu_pd(target + k + 24, t3);
    }
    for (; k < count; k += 8) {
        const __mmask8 lanes = count - k >= 8 ? 0xff : static_cast<__mmask8>((1u << (count - k)) - 1u);
        __m512d t = _mm512_maskz_loadu_pd(lanes, target + k);
        for (uint64_t s = 0; s < sourceCount; ++s)
            t = _mm512_add_pd(t, _mm512_mul_pd(_mm512_set1_pd(gains[s]), _mm512_maskz_loadu_pd(lanes, sources[s] + k)));
        _mm512_mask_storeu_pd(target + k, lanes, t);
    }
}

}  // namespace nwsinger2
