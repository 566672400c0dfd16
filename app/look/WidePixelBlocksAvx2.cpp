// Built with 256-bit integer vectors: nothing from elsewhere is included here, so that no
// shared inline function is compiled with them and then taken by code running anywhere.
#include "app/look/WidePixelBlocks.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace cantelo::WidePixelBlocks {

int BlendColourOver(std::uint32_t* pixels, int count, std::uint32_t colour) {
#if defined(__AVX2__)
    // Each component: min(255, s + ((d * (256 - sA)) >> 8)), in 16-bit lanes; the colour's
    // own part is the same in every block.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i source = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i sourceLow = _mm256_unpacklo_epi8(source, zero);
    const __m256i sourceHigh = _mm256_unpackhi_epi8(source, zero);
    const __m256i through =
        _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sourceLow, 0xff), 0xff));
    int x = 0;
    for (; x + kPixels <= count; x += kPixels) {
        auto* at = reinterpret_cast<__m256i*>(pixels + x);
        const __m256i beneath = _mm256_loadu_si256(at);
        const __m256i low =
            _mm256_add_epi16(sourceLow, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(beneath, zero), through), 8));
        const __m256i high =
            _mm256_add_epi16(sourceHigh, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(beneath, zero), through), 8));
        _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
    return x;
#else
    (void)pixels;
    (void)count;
    (void)colour;
    return 0;
#endif
}

bool AnyUnderMask(const std::uint32_t* pixels, const std::uint32_t* mask, int count, int& done) {
    int x = 0;
#if defined(__AVX2__)
    __m256i any = _mm256_setzero_si256();
    for (; x + kPixels <= count; x += kPixels)
        any = _mm256_or_si256(any, _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x)),
                                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + x))));
    if (!_mm256_testz_si256(any, any)) {
        done = x;
        return true;
    }
#else
    (void)pixels;
    (void)mask;
    (void)count;
#endif
    done = x;
    return false;
}

int SetBits(std::uint32_t* pixels, const std::uint32_t* bits, int count) {
    int x = 0;
#if defined(__AVX2__)
    for (; x + kPixels <= count; x += kPixels) {
        auto* at = reinterpret_cast<__m256i*>(pixels + x);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_loadu_si256(at),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + x))));
    }
#else
    (void)pixels;
    (void)bits;
    (void)count;
#endif
    return x;
}

int StreamCopy(std::uint8_t* row, const std::uint8_t* pattern, int bytes) {
    int i = 0;
#if defined(__AVX2__)
    for (; i + kBytes <= bytes; i += kBytes)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(row + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + i)));
#else
    (void)row;
    (void)pattern;
    (void)bytes;
#endif
    return i;
}

}  // namespace cantelo::WidePixelBlocks
