#include "app/look/RepeatedRowPaint.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/look/BandedPaintPass.h"
#include "app/look/DeferredRepeatedRow.h"
#include "app/look/SoftwareRendererState.h"
#include "app/look/TargetPixelTransform.h"
#include "app/look/WidePixelBlocks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cantelo {

namespace {

using RectangleListRegion = RendererSavedState::RectangleListRegionType;

constexpr int kRowsPainted = 2;

// One row's pixels over a span of columns, and a mask of every bit set where the row
// holds anything.
struct HeldRow {
    std::vector<juce::uint32> pixels;
    std::vector<juce::uint32> mask;
    // Where the row holds pixels, as [start, end) offsets into the span, and the same as
    // pairs of offsets.
    std::vector<juce::Range<int>> spans;
    std::vector<int> spanEnds;
};

// Gaps narrower than this between held pixels are gone through with them: an empty
// pixel's mask leaves the pixel beneath unlooked at and unchanged.
constexpr int kGapSkipped = 16;

HeldRow HeldRowOf(const juce::uint32* row, int first, int end) {
    HeldRow held;
    held.pixels.assign(row + first, row + end);
    held.mask.resize(held.pixels.size());
    for (size_t x = 0; x < held.pixels.size(); ++x) held.mask[x] = held.pixels[x] != 0 ? 0xffffffffu : 0u;
    const int width = end - first;
    for (int x = 0; x < width;) {
        if (held.pixels[static_cast<size_t>(x)] == 0) {
            ++x;
            continue;
        }
        const int start = x;
        int gap = 0;
        for (int last = x; x < width && gap < kGapSkipped; ++x) {
            gap = held.pixels[static_cast<size_t>(x)] == 0 ? x - last : 0;
            if (gap == 0) last = x;
        }
        x -= gap;
        held.spans.emplace_back(start, x);
        held.spanEnds.push_back(start);
        held.spanEnds.push_back(x);
    }
    return held;
}

// Whether any pixel of the row holds anything where the mask is set.
bool AnyUnderMask(const juce::uint32* row, const juce::uint32* mask, int width) {
    int x = 0;
    if (WidePixelBlocks::WideBlocksAvailable() && WidePixelBlocks::AnyUnderMask(row, mask, width, x)) return true;
    juce::uint32 any = 0;
#if defined(__SSE2__)
    __m128i anyBlock = _mm_setzero_si128();
    for (; x + 4 <= width; x += 4)
        anyBlock = _mm_or_si128(anyBlock, _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)),
                                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x))));
    any = static_cast<juce::uint32>(_mm_movemask_epi8(_mm_cmpeq_epi8(anyBlock, _mm_setzero_si128())) != 0xffff);
#endif
    for (; x < width; ++x) any |= row[x] & mask[x];
    return any != 0;
}

// Each pixel of the row with the bits of the other's set (over a transparent pixel, the
// other's pixel; elsewhere, where the other holds nothing, the row's own).
void SetBits(juce::uint32* row, const juce::uint32* bits, int width) {
    int x = WidePixelBlocks::WideBlocksAvailable() ? WidePixelBlocks::SetBits(row, bits, width) : 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(
            at, _mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + x))));
    }
#endif
    for (; x < width; ++x) row[x] |= bits[x];
}

// How many rows ahead of its copy a row's pixels are asked for.
constexpr int kRepeatedRowsAhead = 2;

void PrefetchSpans(const juce::uint32* row, const std::vector<juce::Range<int>>& spans) {
#if defined(__GNUC__) || defined(__clang__)
    for (const auto& span : spans) {
        __builtin_prefetch(row + span.getStart(), 1);
        __builtin_prefetch(row + span.getEnd() - 1, 1);
    }
#else
    juce::ignoreUnused(row, spans);
#endif
}

// Each pixel of the row with the mask's bits cleared.
void ClearBits(juce::uint32* row, const juce::uint32* mask, int width) {
    for (int x = 0; x < width; ++x) row[x] &= ~mask[x];
}

}  // namespace

bool PaintRepeatedRow(juce::Graphics& g, juce::Rectangle<int> area,
                      const std::function<void(juce::Graphics&, float top, float height)>& paintRow,
                      KeptRepeatedRow* kept) {
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    const std::optional<juce::AffineTransform> toPixels = TargetPixelTransform(g);
    if (state == nullptr || !toPixels || state->clip == nullptr || area.isEmpty() ||
        state->image.getFormat() != juce::Image::ARGB)
        return false;
    const auto* clip = dynamic_cast<const RectangleListRegion*>(state->clip.get());
    const juce::Rectangle<int> onTarget = area.toFloat().transformedBy(*toPixels).getSmallestIntegerContainer();
    if (clip == nullptr || clip->clip.getNumRectangles() != 1 || !state->image.getBounds().contains(onTarget) ||
        onTarget.getHeight() < kRowsPainted)
        return false;
    // A clip that cuts off rows of the area leaves the row to be copied into the others.
    const juce::Rectangle<int> clipBounds = clip->clip.getBounds();
    const juce::Rectangle<int> copied = onTarget.getIntersection(clipBounds);
    if (copied.isEmpty() || copied.getX() != onTarget.getX() || copied.getRight() != onTarget.getRight()) return false;

    // The rows are painted under the target's own transform moved up to the area's first
    // row, so that every edge is rounded as it would be on the target. Two of them: the
    // renderer blends a shape one screen row high by another route, rounding otherwise.
    const std::uint64_t pass = BandedPaintPass::Current();
    const bool keptRowFits =
        kept != nullptr && pass != 0 && kept->pass == pass && kept->toPixels == *toPixels && kept->onTarget == onTarget;
    HeldRow held;
    if (keptRowFits) {
        held = HeldRowOf(kept->pixels.data(), 0, static_cast<int>(kept->pixels.size()));
    } else {
        const float scale = toPixels->mat00;
        juce::Image row(juce::Image::ARGB, onTarget.getRight(), kRowsPainted, true, juce::SoftwareImageType());
        {
            juce::Graphics rowGraphics(row);
            rowGraphics.addTransform(toPixels->translated(0.0f, static_cast<float>(-onTarget.getY())));
            paintRow(rowGraphics, static_cast<float>(area.getY()), static_cast<float>(kRowsPainted) / scale);
        }
        const juce::Image::BitmapData painted(row, juce::Image::BitmapData::readOnly);
        held = HeldRowOf(reinterpret_cast<const juce::uint32*>(painted.getLinePointer(0)), onTarget.getX(),
                         onTarget.getRight());
        if (kept != nullptr) *kept = {pass, *toPixels, onTarget, held.pixels};
    }
    // Where the row holds nothing the shapes leave any pixel beneath as it was; where it
    // holds pixels, those beneath must be transparent for the row to be what blending
    // over them gives. Over transparent pixels, putting the row's pixels in is setting
    // their bits; a row found with pixels beneath stops the copy, and the rows copied
    // before it get their transparent pixels back.
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    const auto rowAt = [&](int y) {
        return reinterpret_cast<juce::uint32*>(target.getLinePointer(y)) + onTarget.getX();
    };
    const auto anyUnder = [&](const juce::uint32* out) {
        for (const auto& span : held.spans)
            if (AnyUnderMask(out + span.getStart(), held.mask.data() + span.getStart(), span.getLength())) return true;
        return false;
    };
    // A half-transparent layer painting into this image may take the rows it names off
    // the copy and blend them itself.
    DeferredRepeatedRow* const deferral = DeferredRepeatedRow::OfferFor(state->image);
    // Eight pixels at a time, a row's spans are looked at and set in one call.
    const bool wide = WidePixelBlocks::WideBlocksAvailable();
    const auto setWhereClear = [&](juce::uint32* out) {
        if (wide)
            return WidePixelBlocks::SetBitsWhereClear(out, held.pixels.data(), held.mask.data(), held.spanEnds.data(),
                                                      static_cast<int>(held.spans.size()));
        if (anyUnder(out)) return false;
        for (const auto& span : held.spans)
            SetBits(out + span.getStart(), held.pixels.data() + span.getStart(), span.getLength());
        return true;
    };
    const auto copiedTo = [&](int y) { return deferral == nullptr || deferral->Writes(y); };
    for (int y = copied.getY(); y < copied.getBottom(); ++y) {
        if (!copiedTo(y)) continue;
        juce::uint32* const out = rowAt(y);
        // Each row is touched only at the shapes' few columns, far apart: the same columns
        // a few rows on are asked for ahead of their copy.
        const int ahead = y + kRepeatedRowsAhead;
        if (ahead < copied.getBottom() && copiedTo(ahead)) PrefetchSpans(rowAt(ahead), held.spans);
        if (!setWhereClear(out)) {
            for (int above = copied.getY(); above < y; ++above)
                if (copiedTo(above))
                    for (const auto& span : held.spans)
                        ClearBits(rowAt(above) + span.getStart(), held.mask.data() + span.getStart(), span.getLength());
            return false;
        }
    }
    if (deferral != nullptr) {
        deferral->taken = true;
        deferral->area = copied;
        deferral->pixels = held.pixels;
    }
    return true;
}

}  // namespace cantelo
