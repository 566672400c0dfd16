// Built with 256-bit integer vectors: nothing from elsewhere is included here, so that no
// shared inline function is compiled with them and then taken by code running anywhere.
#include "app/look/WidePixelBlocks.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace cantelo::WidePixelBlocks {

#if defined(__AVX2__)
namespace {

// Each pixel's alpha (the fourth of its four 16-bit lanes) copied into all four.
__m256i SpreadAlpha(__m256i halves) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(halves, 0xff), 0xff);
}

// part + ((beneath * through) >> 8), lane by lane.
__m256i Over(__m256i part, __m256i beneath, __m256i through) {
    return _mm256_add_epi16(part, _mm256_srli_epi16(_mm256_mullo_epi16(beneath, through), 8));
}

// A block's eight 16-bit extras, broadcast to both 128-bit lanes, spread over the lanes of
// its pixels: the low unpacked half of each 128-bit lane holds its first two pixels, the
// high half the next two.
__m256i ExtrasOfLowHalves(__m256i spread) {
    return _mm256_shuffle_epi8(spread, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 2, 3, 2, 3, 2, 3, 2, 3,  //
                                                        8, 9, 8, 9, 8, 9, 8, 9, 10, 11, 10, 11, 10, 11, 10, 11));
}

__m256i ExtrasOfHighHalves(__m256i spread) {
    return _mm256_shuffle_epi8(spread, _mm256_setr_epi8(4, 5, 4, 5, 4, 5, 4, 5, 6, 7, 6, 7, 6, 7, 6, 7,  //
                                                        12, 13, 12, 13, 12, 13, 12, 13, 14, 15, 14, 15, 14, 15, 14, 15));
}

}  // namespace
#endif

int BlendColourOver(std::uint32_t* pixels, int count, std::uint32_t colour) {
#if defined(__AVX2__)
    // Each component: min(255, s + ((d * (256 - sA)) >> 8)), in 16-bit lanes; the colour's
    // own part is the same in every block.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i source = _mm256_set1_epi32(static_cast<int>(colour));
    const __m256i sourceLow = _mm256_unpacklo_epi8(source, zero);
    const __m256i sourceHigh = _mm256_unpackhi_epi8(source, zero);
    const __m256i through = _mm256_sub_epi16(_mm256_set1_epi16(256), SpreadAlpha(sourceLow));
    int x = 0;
    for (; x + kPixels <= count; x += kPixels) {
        auto* at = reinterpret_cast<__m256i*>(pixels + x);
        const __m256i beneath = _mm256_loadu_si256(at);
        const __m256i low = Over(sourceLow, _mm256_unpacklo_epi8(beneath, zero), through);
        const __m256i high = Over(sourceHigh, _mm256_unpackhi_epi8(beneath, zero), through);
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

int BlendColourByCoverage(std::uint32_t* pixels, const std::uint16_t* extras, int count, std::uint32_t colour) {
#if defined(__AVX2__)
    // Each component: min(255, ((s * e) >> 8) + ((d * (256 - ((sA * e) >> 8))) >> 8)), in
    // 16-bit lanes.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    const __m256i full = _mm256_set1_epi16(256);
    const auto half = [&](__m256i extra, __m256i beneath) {
        const __m256i scaled = _mm256_srli_epi16(_mm256_mullo_epi16(source, extra), 8);
        return Over(scaled, beneath, _mm256_sub_epi16(full, SpreadAlpha(scaled)));
    };
    int x = 0;
    for (; x + kPixels <= count; x += kPixels) {
        const __m128i extras8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(extras + x));
        if (_mm_testz_si128(extras8, extras8)) continue;  // nothing over these pixels
        const __m256i spread = _mm256_broadcastsi128_si256(extras8);
        auto* at = reinterpret_cast<__m256i*>(pixels + x);
        const __m256i beneath = _mm256_loadu_si256(at);
        const __m256i low = half(ExtrasOfLowHalves(spread), _mm256_unpacklo_epi8(beneath, zero));
        const __m256i high = half(ExtrasOfHighHalves(spread), _mm256_unpackhi_epi8(beneath, zero));
        _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
    return x;
#else
    (void)pixels;
    (void)extras;
    (void)count;
    (void)colour;
    return 0;
#endif
}

int BlendColourByCoverageDown(std::uint32_t* pixels, int stride, int rows, const std::uint16_t* extras, int count,
                              std::uint32_t colour) {
#if defined(__AVX2__)
    // As above, with each block's colour part ((s * e) >> 8) and what it lets through of
    // the pixels beneath (256 - its alpha) made before the rows are walked.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i source = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    const __m256i full = _mm256_set1_epi16(256);
    int x = 0;
    for (; x + kPixels <= count; x += kPixels) {
        const __m128i extras8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(extras + x));
        if (_mm_testz_si128(extras8, extras8)) continue;  // nothing over these pixels
        const __m256i spread = _mm256_broadcastsi128_si256(extras8);
        const __m256i scaledLow = _mm256_srli_epi16(_mm256_mullo_epi16(source, ExtrasOfLowHalves(spread)), 8);
        const __m256i scaledHigh = _mm256_srli_epi16(_mm256_mullo_epi16(source, ExtrasOfHighHalves(spread)), 8);
        const __m256i throughLow = _mm256_sub_epi16(full, SpreadAlpha(scaledLow));
        const __m256i throughHigh = _mm256_sub_epi16(full, SpreadAlpha(scaledHigh));
        std::uint32_t* row = pixels + x;
        for (int r = 0; r < rows; ++r, row += stride) {
            auto* at = reinterpret_cast<__m256i*>(row);
            const __m256i beneath = _mm256_loadu_si256(at);
            const __m256i low = Over(scaledLow, _mm256_unpacklo_epi8(beneath, zero), throughLow);
            const __m256i high = Over(scaledHigh, _mm256_unpackhi_epi8(beneath, zero), throughHigh);
            _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
        }
    }
    return x;
#else
    (void)pixels;
    (void)stride;
    (void)rows;
    (void)extras;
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

#if defined(__AVX2__)
namespace {

constexpr int kChunkVectors = kLayerChunk / kPixels;
constexpr int kChunkBytes = kLayerChunk * 4;
constexpr int kCacheLine = 64;

__m256i Load(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

void Store(void* at, __m256i value) {
    _mm256_storeu_si256(static_cast<__m256i*>(at), value);
}

bool SameChunk(const void* a, const void* b) {
    const auto* x = static_cast<const std::uint8_t*>(a);
    const auto* y = static_cast<const std::uint8_t*>(b);
    __m256i differ = _mm256_setzero_si256();
    for (int k = 0; k < kChunkBytes; k += kBytes)
        differ = _mm256_or_si256(differ, _mm256_xor_si256(Load(x + k), Load(y + k)));
    return _mm256_testz_si256(differ, differ) != 0;
}

// Whether a chunk's vectors, loaded, hold the same as the chunk at b.
bool SameAsLoaded(const __m256i* vectors, const void* b) {
    const auto* y = static_cast<const std::uint8_t*>(b);
    __m256i differ = _mm256_setzero_si256();
    for (int k = 0; k < kChunkBytes / kBytes; ++k)
        differ = _mm256_or_si256(differ, _mm256_xor_si256(vectors[k], Load(y + k * kBytes)));
    return _mm256_testz_si256(differ, differ) != 0;
}

void CopyChunk(void* to, const void* from) {
    auto* x = static_cast<std::uint8_t*>(to);
    const auto* y = static_cast<const std::uint8_t*>(from);
    for (int k = 0; k < kChunkBytes; k += kBytes) Store(x + k, Load(y + k));
}

// Each component: min(255, ((s * extra) >> 8) + ((d * (256 - ((sA * extra) >> 8))) >> 8)),
// in 16-bit lanes, the extra alpha given lane by lane. The components come in the high
// byte of their lanes (times 256), so that a product shifted down by 8 is the high half
// of the multiply.
__m256i BlendHalf(__m256i sourceUp, __m256i beneathUp, __m256i extra) {
    // Each pixel's alpha lane (the fourth of its four) copied into all four.
    const __m256i alphaLanes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6,
                                                7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i scaled = _mm256_mulhi_epu16(sourceUp, extra);
    const __m256i through = _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_shuffle_epi8(scaled, alphaLanes));
    return _mm256_add_epi16(scaled, _mm256_mulhi_epu16(beneathUp, through));
}

__m256i BlendVector(__m256i source, __m256i beneath, __m256i extraLow, __m256i extraHigh) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = BlendHalf(_mm256_unpacklo_epi8(zero, source), _mm256_unpacklo_epi8(zero, beneath), extraLow);
    const __m256i high = BlendHalf(_mm256_unpackhi_epi8(zero, source), _mm256_unpackhi_epi8(zero, beneath), extraHigh);
    return _mm256_packus_epi16(low, high);
}

}  // namespace
#endif

#if defined(__AVX2__)
namespace {

// The lanes below count (0 to kPixels) set.
__m256i FirstLanes(int count) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

const int* Lanes(const std::uint32_t* pixels) {
    return reinterpret_cast<const int*>(pixels);
}

}  // namespace
#endif

bool AnyHeld(const std::uint32_t* pixels, int count) {
#if defined(__AVX2__)
    __m256i any = _mm256_setzero_si256();
    int x = 0;
    for (; x + 4 * kPixels <= count; x += 4 * kPixels)
        any = _mm256_or_si256(
            any, _mm256_or_si256(_mm256_or_si256(Load(pixels + x), Load(pixels + x + kPixels)),
                                 _mm256_or_si256(Load(pixels + x + 2 * kPixels), Load(pixels + x + 3 * kPixels))));
    for (; x + kPixels <= count; x += kPixels) any = _mm256_or_si256(any, Load(pixels + x));
    if (x < count) any = _mm256_or_si256(any, _mm256_maskload_epi32(Lanes(pixels + x), FirstLanes(count - x)));
    return _mm256_testz_si256(any, any) == 0;
#else
    (void)pixels;
    (void)count;
    return false;
#endif
}

bool SetBitsWhereClear(std::uint32_t* row, const std::uint32_t* bits, const std::uint32_t* mask, const int* spans,
                       int spanCount) {
#if defined(__AVX2__)
    __m256i any = _mm256_setzero_si256();
    for (int s = 0; s < spanCount; ++s) {
        const int end = spans[2 * s + 1];
        int x = spans[2 * s];
        for (; x + kPixels <= end; x += kPixels)
            any = _mm256_or_si256(any, _mm256_and_si256(Load(row + x), Load(mask + x)));
        if (x < end) {
            const __m256i lanes = FirstLanes(end - x);
            any = _mm256_or_si256(any, _mm256_and_si256(_mm256_maskload_epi32(Lanes(row + x), lanes),
                                                        _mm256_maskload_epi32(Lanes(mask + x), lanes)));
        }
    }
    if (_mm256_testz_si256(any, any) == 0) return false;
    for (int s = 0; s < spanCount; ++s) {
        const int end = spans[2 * s + 1];
        int x = spans[2 * s];
        for (; x + kPixels <= end; x += kPixels) Store(row + x, _mm256_or_si256(Load(row + x), Load(bits + x)));
        if (x < end) {
            const __m256i lanes = FirstLanes(end - x);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(row + x), lanes,
                                   _mm256_or_si256(_mm256_maskload_epi32(Lanes(row + x), lanes),
                                                   _mm256_maskload_epi32(Lanes(bits + x), lanes)));
        }
    }
    return true;
#else
    (void)row;
    (void)bits;
    (void)mask;
    (void)spans;
    (void)spanCount;
    return false;
#endif
}

void BlendLayerChunks(const LayerRowChunks& row, int chunks) {
#if defined(__AVX2__)
    // The row's fields are read once: a store to the held flags (bytes) may alias
    // anything, so read through the struct they would be fetched again chunk after chunk.
    std::uint8_t* const out = row.out;
    const std::uint8_t* const ahead = row.ahead;
    std::uint32_t* const layerRow = row.layer;
    const bool clearLayer = row.clearLayer;
    const std::uint8_t* const outAbove = row.outAbove;
    const std::uint32_t* const layerAbove = row.layerAbove;
    const bool sameRowAbove = row.sameRowAbove;
    const bool keptAbove = row.keptAbove;
    std::uint8_t* const beneathRow = row.beneath;
    std::uint32_t* const kept = row.kept;
    std::uint8_t* const heldHere = row.heldHere;
    const std::uint8_t* const heldAbove = row.heldAbove;
    const auto run = static_cast<short>(row.runAlpha);
    const auto first = static_cast<short>(row.firstAlpha);
    const __m256i extra = _mm256_set1_epi16(run);
    // The row's first pixel is the lowest of the low unpacked half of its first vector.
    const __m256i extraFirst =
        _mm256_setr_epi16(first, first, first, first, run, run, run, run, run, run, run, run, run, run, run, run);
    for (int chunk = 0; chunk < chunks; ++chunk) {
        const int x = chunk * kLayerChunk;
        std::uint32_t* const pixels = layerRow + x;
        __m256i layer[kChunkVectors];
        const auto loadLayer = [&] {
            for (int k = 0; k < kChunkVectors; ++k) layer[k] = Load(pixels + k * kPixels);
        };
        // A row of the very layer pixels the row above had holds pixels in the same chunks,
        // and its pixels are read only where it is blended or kept.
        bool loaded = !sameRowAbove;
        const bool heldAboveHere = heldAbove[chunk] != 0;
        if (sameRowAbove) {
            heldHere[chunk] = heldAbove[chunk];
            if (!heldAboveHere) continue;
        } else {
            loadLayer();
            __m256i any = _mm256_setzero_si256();
            for (int k = 0; k < kChunkVectors; ++k) any = _mm256_or_si256(any, layer[k]);
            const bool held = _mm256_testz_si256(any, any) == 0;
            heldHere[chunk] = held ? 1 : 0;
            if (!held) continue;
        }
        const int offset = x * 4;
        std::uint8_t* const target = out + offset;
        std::uint8_t* const beneath = beneathRow + offset;
        if (ahead != nullptr)
            for (int line = 0; line < kChunkBytes; line += kCacheLine) __builtin_prefetch(ahead + offset + line, 1);
        // A row of its own has its pixels loaded already: compared as they are.
        const bool sameLayer = outAbove != nullptr && heldAboveHere &&
                               (sameRowAbove || SameAsLoaded(layer, layerAbove + x));
        if (sameLayer && SameChunk(target, beneath)) {
            CopyChunk(target, outAbove + offset);
        } else {
            if (!loaded) loadLayer();
            loaded = true;
            for (int k = 0; k < kChunkVectors; ++k) {
                const __m256i under = Load(target + k * kBytes);
                Store(beneath + k * kBytes, under);
                Store(target + k * kBytes,
                      BlendVector(layer[k], under, chunk == 0 && k == 0 ? extraFirst : extra, extra));
            }
        }
        if (clearLayer) {
            if (!(sameLayer && keptAbove)) {
                if (!loaded) loadLayer();
                for (int k = 0; k < kChunkVectors; ++k) Store(kept + x + k * kPixels, layer[k]);
            }
            for (int k = 0; k < kChunkVectors; ++k) Store(pixels + k * kPixels, _mm256_setzero_si256());
        }
    }
#else
    (void)row;
    (void)chunks;
#endif
}

}  // namespace cantelo::WidePixelBlocks
