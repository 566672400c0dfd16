#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantelo {

// Blends of premultiplied ARGB pixels, several at a time, with exactly the arithmetic of
// juce::PixelARGB's blends. Each component of those comes out as
//     min(255, ((s * extra) >> 8) + ((d * (256 - ((sA * extra) >> 8))) >> 8))
// (extra 256 for a plain blend), which fits 16-bit lanes.
namespace PixelBlocks {

constexpr int kPixels = 4;  // pixels of one block

inline juce::uint32 BlendOne(juce::uint32 beneath, juce::uint32 pixel, juce::uint32 extraAlpha) {
    juce::PixelARGB out, over;
    std::memcpy(&out, &beneath, sizeof(out));
    std::memcpy(&over, &pixel, sizeof(over));
    out.blend(over, extraAlpha);
    juce::uint32 result;
    std::memcpy(&result, &out, sizeof(result));
    return result;
}

// kPixels layer pixels blended over those beneath at an extra alpha (1 to 256).
inline void BlendBlock(juce::uint32* beneath, const juce::uint32* pixels, juce::uint32 extraAlpha) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i extra = _mm_set1_epi16(static_cast<short>(extraAlpha));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(beneath));
    const auto half = [&](__m128i s, __m128i d) {
        const __m128i scaled = _mm_srli_epi16(_mm_mullo_epi16(s, extra), 8);
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(scaled, 0xff), 0xff);
        const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha)), 8);
        return _mm_add_epi16(scaled, kept);
    };
    const __m128i low = half(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(target, zero));
    const __m128i high = half(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(target, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(beneath), _mm_packus_epi16(low, high));
#else
    for (int k = 0; k < kPixels; ++k) beneath[k] = BlendOne(beneath[k], pixels[k], extraAlpha);
#endif
}

// Whether any of the pixels (a multiple of kPixels) is other than wholly transparent.
inline bool AnyHeld(const juce::uint32* pixels, int count) {
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (int k = 0; k < count; k += kPixels)
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + k)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xffff;
#else
    juce::uint32 any = 0;
    for (int k = 0; k < count; ++k) any |= pixels[k];
    return any != 0;
#endif
}

}  // namespace PixelBlocks

}  // namespace cantelo
