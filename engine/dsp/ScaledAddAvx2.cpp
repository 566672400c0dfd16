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

}  // namespace nwsinger2
