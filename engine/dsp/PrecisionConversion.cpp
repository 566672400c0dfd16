#include "engine/dsp/PrecisionConversion.h"

#include <emmintrin.h>

namespace nwsinger2 {

void ConvertToSingle(const double* source, float* target, uint64_t count) {
    uint64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 low = _mm_cvtpd_ps(_mm_loadu_pd(source + k));
        const __m128 high = _mm_cvtpd_ps(_mm_loadu_pd(source + k + 2));
        _mm_storeu_ps(target + k, _mm_movelh_ps(low, high));
    }
    for (; k < count; ++k) target[k] = static_cast<float>(source[k]);
}

void ConvertToDouble(const float* source, double* target, uint64_t count) {
    uint64_t k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128 values = _mm_loadu_ps(source + k);
        _mm_storeu_pd(target + k, _mm_cvtps_pd(values));
        _mm_storeu_pd(target + k + 2, _mm_cvtps_pd(_mm_movehl_ps(values, values)));
    }
    for (; k < count; ++k) target[k] = static_cast<double>(source[k]);
}

}  // namespace nwsinger2
