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

}  // namespace nwsinger2
