#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/look/PixelBlocks.h"
#include "app/look/WidePixelBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantelo {

// Blends the rows of a layer over those of a target as JUCE draws a layer's image over a
// rectangle (the first pixel of each row at firstAlpha, the rest at RunAlpha of it), one
// row after the one above it.
//
// A blend's result at a pixel follows from the layer's pixel, the pixel beneath and the
// column's alpha alone. So where a chunk of a row holds the very layer pixels the chunk
// above it held, over the very pixels that lay beneath that one before its blend, the
// chunk above's blend is copied rather than done again: full-height lines over bands of
// one colour blend the same in row after row. A chunk the layer holds nothing of is left
// as it was, as its blend would leave it.
class RowAfterRowBlend {
public:
    static juce::uint32 RunAlpha(juce::uint32 firstAlpha) { return (255u * firstAlpha) >> 8; }

    // Begins a blend of rows of the width (in pixels) over a target of the pixel stride;
    // the first row blended after has no row above it. Whether the rows' whole chunks go
    // eight pixels at a time is decided here, for all of them.
    void Start(int width, int pixelStride, juce::uint32 firstAlpha);

    // Blends a layer row over the target row beneath it, the row just below the last one
    // given. With clearLayer the layer row's pixels are cleared as they are blended (the
    // layer is left wholly transparent there); without, they must stay as they are until
    // the next row is blended. ahead, when not null, is a target row a little further
    // down, asked for from memory where this row's pixels are blended.
    template <class TargetPixel>
    void Blend(juce::uint8* out, const juce::uint8* ahead, juce::uint32* layer, bool clearLayer);

private:
    static constexpr int kChunk = WidePixelBlocks::kLayerChunk;  // pixels
    static constexpr size_t kCacheLine = 64;                     // bytes

    template <class TargetPixel>
    void BlendChunk(juce::uint8* out, const juce::uint32* layer, int x, int count) const;

    int width = 0;
    int stride = 4;
    juce::uint32 firstAlpha = 256;
    bool wide = false;
    // Of the row above: the target row as its blend left it, and which of its chunks the
    // layer held anything of. Of each chunk held there: its layer pixels (the row's own
    // where they stay, else kept here) and what lay beneath before the blend; a chunk that
    // takes the blend above it holds the same as those already.
    const juce::uint8* outAbove = nullptr;
    const juce::uint32* layerAbove = nullptr;
    std::vector<juce::uint8> beneathAbove;
    std::vector<juce::uint32> keptLayer;
    std::vector<juce::uint8> held[2];
    int here = 0;
};

inline void RowAfterRowBlend::Start(int rowWidth, int pixelStride, juce::uint32 alpha) {
    width = rowWidth;
    stride = pixelStride;
    firstAlpha = alpha;
    wide = WidePixelBlocks::WideBlocksAvailable();
    outAbove = nullptr;
    layerAbove = nullptr;
    const auto chunks = static_cast<size_t>((rowWidth + kChunk - 1) / kChunk);
    beneathAbove.resize(static_cast<size_t>(rowWidth) * static_cast<size_t>(pixelStride));
    keptLayer.resize(static_cast<size_t>(rowWidth));
    for (auto& chunksHeld : held) chunksHeld.assign(chunks, 0);
    here = 0;
}

template <class TargetPixel>
void RowAfterRowBlend::BlendChunk(juce::uint8* out, const juce::uint32* layer, int x, int count) const {
    const juce::uint32 runAlpha = RunAlpha(firstAlpha);
    const auto blendOne = [&](int at) {
        if (layer[at] == 0) return;
        const auto& pixel = *reinterpret_cast<const juce::PixelARGB*>(layer + at);
        reinterpret_cast<TargetPixel*>(out + at * stride)->blend(pixel, at == 0 ? firstAlpha : runAlpha);
    };
    int at = x;
    const int end = x + count;
    if (at == 0) blendOne(at++);
    if constexpr (std::is_same_v<TargetPixel, juce::PixelARGB>) {
        for (; at + PixelBlocks::kPixels <= end; at += PixelBlocks::kPixels)
            PixelBlocks::BlendBlock(reinterpret_cast<juce::uint32*>(out) + at, layer + at, runAlpha);
    }
    for (; at < end; ++at) blendOne(at);
}

namespace RowAfterRowBlendDetail {

// Whether two runs of bytes hold the same, a multiple of 16 long: inline and unrolled,
// for the short runs compared chunk after chunk.
template <size_t... kBlocks>
inline bool SameBlocks(const juce::uint8* a, const juce::uint8* b, std::index_sequence<kBlocks...>) {
#if defined(__SSE2__)
    const __m128i differ = (_mm_setzero_si128() | ... |
                            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * kBlocks)),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * kBlocks))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xffff;
#else
    return std::memcmp(a, b, 16 * sizeof...(kBlocks)) == 0;
#endif
}

template <size_t kBytes>
inline bool SameBytes(const juce::uint8* a, const juce::uint8* b) {
    static_assert(kBytes % 16 == 0);
    return SameBlocks(a, b, std::make_index_sequence<kBytes / 16>());
}

}  // namespace RowAfterRowBlendDetail

template <class TargetPixel>
void RowAfterRowBlend::Blend(juce::uint8* out, const juce::uint8* ahead, juce::uint32* layer, bool clearLayer) {
    using RowAfterRowBlendDetail::SameBytes;
    constexpr size_t kChunkBytes = kChunk * sizeof(TargetPixel);
    constexpr size_t kChunkLayerBytes = kChunk * sizeof(juce::uint32);
    const int above = 1 - here;
    juce::uint8* const beneath = beneathAbove.data();
    juce::uint32* const kept = keptLayer.data();
    juce::uint8* const heldHere = held[here].data();
    const juce::uint8* const heldAbove = held[above].data();
    const bool sameRowAbove = outAbove != nullptr && layerAbove == layer;
    const bool keptAbove = layerAbove == kept;
    // Whole chunks over a target of JUCE's own pixel layout take fixed-size copies and
    // compares; a last, shorter chunk the general ones.
    const bool packed = stride == static_cast<int>(sizeof(TargetPixel));
    int x = 0, chunk = 0;
    if constexpr (std::is_same_v<TargetPixel, juce::PixelARGB>) {
        if (wide && packed) {
            WidePixelBlocks::LayerRowChunks row;
            row.out = out;
            row.ahead = ahead;
            row.layer = layer;
            row.clearLayer = clearLayer;
            row.outAbove = outAbove;
            row.layerAbove = layerAbove;
            row.sameRowAbove = sameRowAbove;
            row.keptAbove = keptAbove;
            row.beneath = beneath;
            row.kept = kept;
            row.heldHere = heldHere;
            row.heldAbove = heldAbove;
            row.firstAlpha = firstAlpha;
            row.runAlpha = RunAlpha(firstAlpha);
            chunk = width / kChunk;
            x = chunk * kChunk;
            WidePixelBlocks::BlendLayerChunks(row, chunk);
        }
    }
    for (; x < width; x += kChunk, ++chunk) {
        const int count = std::min(kChunk, width - x);
        const bool whole = packed && count == kChunk;
        juce::uint32* const pixels = layer + x;
        const bool any = count == kChunk ? PixelBlocks::AnyHeld(pixels, kChunk)
                                         : std::any_of(pixels, pixels + count, [](juce::uint32 p) { return p != 0; });
        heldHere[chunk] = any ? 1 : 0;
        if (!any) continue;
        const size_t offset = static_cast<size_t>(x) * static_cast<size_t>(stride);
        const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(stride);
        const size_t layerBytes = static_cast<size_t>(count) * sizeof(juce::uint32);
        juce::uint8* const target = out + offset;
        // What lies beneath a held chunk a few rows on is asked for now, whether this chunk
        // is blended or copied: it is read there either way.
#if defined(__GNUC__) || defined(__clang__)
        if (ahead != nullptr)
            for (size_t line = 0; line < bytes; line += kCacheLine) __builtin_prefetch(ahead + offset + line, 1);
#endif
        const bool sameLayer =
            outAbove != nullptr && heldAbove[chunk] != 0 &&
            (sameRowAbove || (whole ? SameBytes<kChunkLayerBytes>(reinterpret_cast<const juce::uint8*>(pixels),
                                                                  reinterpret_cast<const juce::uint8*>(layerAbove + x))
                                    : std::memcmp(pixels, layerAbove + x, layerBytes) == 0));
        const bool copied = sameLayer && (whole ? SameBytes<kChunkBytes>(target, beneath + offset)
                                                : std::memcmp(target, beneath + offset, bytes) == 0);
        if (copied) {
            if (whole)
                std::memcpy(target, outAbove + offset, kChunkBytes);
            else
                std::memcpy(target, outAbove + offset, bytes);
        } else {
            if (whole)
                std::memcpy(beneath + offset, target, kChunkBytes);
            else
                std::memcpy(beneath + offset, target, bytes);
            BlendChunk<TargetPixel>(out, layer, x, count);
        }
        if (clearLayer) {
            if (count == kChunk) {
                if (!(sameLayer && keptAbove)) std::memcpy(kept + x, pixels, kChunkLayerBytes);
                std::memset(pixels, 0, kChunkLayerBytes);
            } else {
                if (!(sameLayer && keptAbove)) std::memcpy(kept + x, pixels, layerBytes);
                std::memset(pixels, 0, layerBytes);
            }
        }
    }
    outAbove = out;
    layerAbove = clearLayer ? kept : layer;
    here = above;
}

}  // namespace cantelo
