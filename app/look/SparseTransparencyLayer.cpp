#include "app/look/SparseTransparencyLayer.h"

#include "app/look/PixelBlocks.h"
#include "app/look/RepeatedRowBlend.h"
#include "app/look/SoftwareRendererState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cantelo {

namespace {

// How many rows ahead of its blend the target's pixels are asked for.
constexpr int kLayerBlendRowsAhead = 2;
// Rows either side of those where a child painted that the next paint still writes a
// repeated row to: a view moved by a little shows its shapes a little higher or lower.
constexpr int kRowsAroundOtherPixels = 8;
// Blocks of columns (see DeferredRepeatedRow) either side of those, for the same reason.
constexpr int kBlocksAroundOtherPixels = 1;

juce::uint32 RunAlpha(juce::uint32 firstAlpha) {
    return (255u * firstAlpha) >> 8;
}

// JUCE blends a layer as an image drawn over a rectangle: the first pixel of each row
// at the layer's alpha plus one, the rest of the row at that alpha scaled by a full
// coverage level (255/256). The same blends, skipped where the layer is wholly
// transparent (such a blend gives back the pixel beneath unchanged), and over an ARGB
// target done a block of pixels at a time, over the columns [begin, end) of the row. With
// kClear each pixel blended is cleared in the layer's row, which is left wholly
// transparent for the next paint.
template <class TargetPixel, bool kClear>
void BlendRange(juce::uint8* out, juce::uint8* ahead, int pixelStride, juce::uint32* in, int begin, int end,
                juce::uint32 firstAlpha) {
    constexpr int kBlock = PixelBlocks::kPixels;
    constexpr int kSpan = 4 * kBlock;
    constexpr bool kWordTarget = std::is_same_v<TargetPixel, juce::PixelARGB>;
    const juce::uint32 runAlpha = RunAlpha(firstAlpha);
    // The layer is read row after row, the target only under what the layer holds: a
    // thin line's few pixels in each row, each far from the last. What lies beneath them
    // a few rows on is asked for ahead of its blend (mostly the same columns).
    const auto prefetchAhead = [&](int x) {
#if defined(__GNUC__) || defined(__clang__)
        if (ahead != nullptr) __builtin_prefetch(ahead + x * pixelStride, 1);
#else
        juce::ignoreUnused(x);
#endif
    };
    const auto blendOne = [&](int x) {
        if (in[x] == 0) return;
        const auto& pixel = *reinterpret_cast<const juce::PixelARGB*>(in + x);
        reinterpret_cast<TargetPixel*>(out + x * pixelStride)->blend(pixel, x == 0 ? firstAlpha : runAlpha);
        if constexpr (kClear) in[x] = 0;
    };
    int x = begin;
    if (x == 0 && x < end) blendOne(x++);
    const int firstBlock = x;
    for (; x + kBlock <= end; x += kBlock) {
        // Long stretches of a thin curve's layer are empty: sixteen pixels looked at at
        // once, skipped together when all are.
        if ((x - firstBlock) % kSpan == 0 && x + kSpan <= end && !PixelBlocks::AnyHeld(in + x, kSpan)) {
            x += kSpan - kBlock;
            continue;
        }
        std::uint64_t words[kBlock * sizeof(juce::uint32) / sizeof(std::uint64_t)];
        std::memcpy(words, in + x, sizeof(words));
        std::uint64_t any = 0;
        for (const std::uint64_t word : words) any |= word;
        if (any == 0) continue;
        prefetchAhead(x);
        if constexpr (kWordTarget) {
            auto* beneath = reinterpret_cast<juce::uint32*>(out) + x;
            PixelBlocks::BlendBlock(beneath, in + x, runAlpha);
            if constexpr (kClear) std::memset(in + x, 0, sizeof(words));
        } else {
            for (int k = 0; k < kBlock; ++k) blendOne(x + k);
        }
    }
    for (; x < end; ++x) blendOne(x);
}

template <class TargetPixel, bool kClear>
void BlendRow(juce::uint8* out, juce::uint8* ahead, int pixelStride, juce::uint32* in, int width,
              juce::uint32 firstAlpha) {
    BlendRange<TargetPixel, kClear>(out, ahead, pixelStride, in, 0, width, firstAlpha);
}

// Whether a row of the layer is wholly transparent.
bool RowClear(const juce::uint32* row, int width) {
    const int blocks = width - width % PixelBlocks::kPixels;
    if (PixelBlocks::AnyHeld(row, blocks)) return false;
    for (int x = blocks; x < width; ++x)
        if (row[x] != 0) return false;
    return true;
}

// Calls leftOut(begin, end) for each run of the row's columns, within [0, width), that the
// deferred row was not written to.
template <class LeftOut>
void ForEachLeftOutRun(const DeferredRepeatedRow& deferral, int row, int width, LeftOut&& leftOut) {
    int from = 0;
    deferral.ForEachWrittenRun(row, 0, width, [&](int begin, int end) {
        if (from < begin) leftOut(from, begin);
        from = end;
    });
    if (from < width) leftOut(from, width);
}

}  // namespace

// The parts of the layer's rows within the deferred row's area that it was left out of:
// each must have been left wholly transparent by every child, or what the children
// painted there would have met the row's pixels.
bool SparseTransparencyLayer::RowsLeftOutStayedClear(const juce::Image::BitmapData& pixels) const {
    for (int y = deferral.area.getY(); y < deferral.area.getBottom(); ++y) {
        if (deferral.WritesEveryBlock(y)) continue;
        const auto* const row = reinterpret_cast<const juce::uint32*>(pixels.getLinePointer(y));
        bool clear = true;
        ForEachLeftOutRun(deferral, y, pixels.width,
                          [&](int begin, int end) { clear = clear && RowClear(row + begin, end - begin); });
        if (!clear) return false;
    }
    return true;
}

// Blends the layer's rows over the target's, each part of a row the layer was left out
// of from the deferred row instead (what the layer would hold there: the row's pixels
// over nothing). The blocks the row was written to note whether anything besides it
// landed in them.
template <class TargetPixel>
void SparseTransparencyLayer::BlendAndClear(const juce::Image::BitmapData& target,
                                            const juce::Image::BitmapData& layerPixels, juce::Point<int> layerOrigin,
                                            const juce::Rectangle<int>& area, juce::uint32 firstAlpha) {
    const bool deferred = deferral.taken;
    const int width = area.getWidth();
    const int firstColumn = area.getX() - layerOrigin.x;
    constexpr int kBlockWidth = DeferredRepeatedRow::kBlockWidth;
    auto& repeatedBlend = RepeatedBlendFor<TargetPixel>();
    if (deferred) {
        repeatedRow.assign(static_cast<size_t>(layerPixels.width), 0u);
        std::copy(deferral.pixels.begin(), deferral.pixels.end(), repeatedRow.begin() + deferral.area.getX());
        otherBlocksInRow.assign(static_cast<size_t>(layerPixels.height) * static_cast<size_t>(deferral.wordsPerRow), 0u);
        repeatedBlend.Prepare(repeatedRow.data() + firstColumn, width, firstAlpha);
    }
    // The runs of a row left out start and end on whole blocks of the blend where the
    // area's columns do.
    static_assert(kBlockWidth % RepeatedRowBlend<TargetPixel>::kBlock == 0);
    const bool runsOnBlocks = firstColumn % RepeatedRowBlend<TargetPixel>::kBlock == 0;
    const auto blendRepeatedRange = [&](juce::uint8* out, juce::uint8* ahead, int begin, int end) {
        if (runsOnBlocks || (begin == 0 && end == width))
            repeatedBlend.Blend(out, begin, end);
        else
            BlendRange<TargetPixel, false>(out, ahead, target.pixelStride, repeatedRow.data() + firstColumn, begin,
                                           end, firstAlpha);
    };
    const int lastColumn = firstColumn + width;
    for (int y = area.getY(); y < area.getBottom(); ++y) {
        const int row = y - layerOrigin.y;
        auto* const out = target.getPixelPointer(area.getX(), y);
        juce::uint8* const ahead = y + kLayerBlendRowsAhead < area.getBottom()
                                       ? target.getPixelPointer(area.getX(), y + kLayerBlendRowsAhead)
                                       : nullptr;
        auto* const in = reinterpret_cast<juce::uint32*>(layerPixels.getLinePointer(row));
        const bool inArea = deferred && row >= deferral.area.getY() && row < deferral.area.getBottom();
        if (inArea && !deferral.Writes(row)) {
            repeatedBlend.Blend(out, 0, width);
            continue;
        }
        if (!inArea) {
            BlendRow<TargetPixel, true>(out, ahead, target.pixelStride, in + firstColumn, width, firstAlpha);
            continue;
        }
        // The blocks the row was written to where anything besides it landed.
        std::uint64_t* const others =
            otherBlocksInRow.data() + static_cast<size_t>(row) * static_cast<size_t>(deferral.wordsPerRow);
        bool anyOthers = false;
        deferral.ForEachWrittenRun(row, 0, layerPixels.width, [&](int begin, int end) {
            for (int b = begin; b < end; b += kBlockWidth) {
                const int block = b / kBlockWidth;
                const bool differs =
                    b + kBlockWidth <= end
                        ? std::memcmp(in + b, repeatedRow.data() + b, kBlockWidth * sizeof(juce::uint32)) != 0
                        : std::memcmp(in + b, repeatedRow.data() + b,
                                      static_cast<size_t>(end - b) * sizeof(juce::uint32)) != 0;
                if (!differs) continue;
                others[block / DeferredRepeatedRow::kBlocksPerWord] |= std::uint64_t{1}
                                                                        << (block % DeferredRepeatedRow::kBlocksPerWord);
                anyOthers = true;
            }
        });
        if (!anyOthers) {
            repeatedBlend.Blend(out, 0, width);
            deferral.ForEachWrittenRun(row, 0, layerPixels.width, [&](int begin, int end) {
                std::memset(in + begin, 0, static_cast<size_t>(end - begin) * sizeof(juce::uint32));
            });
            continue;
        }
        // Where the row was written the layer holds it with the rest; where it was left out,
        // the layer holds nothing and the row is blended from itself.
        int from = firstColumn;
        deferral.ForEachWrittenRun(row, firstColumn, lastColumn, [&](int begin, int end) {
            if (from < begin) blendRepeatedRange(out, ahead, from - firstColumn, begin - firstColumn);
            BlendRange<TargetPixel, true>(out, ahead, target.pixelStride, in + firstColumn, begin - firstColumn,
                                          end - firstColumn, firstAlpha);
            from = end;
        });
        if (from < lastColumn) blendRepeatedRange(out, ahead, from - firstColumn, width);
    }
}

// The blocks of each row the next paint writes the repeated row to: those where something
// besides it landed in this one, widened by a margin for what moves between frames.
void SparseTransparencyLayer::PlanBlocksWritten() {
    if (!deferral.taken || otherBlocksInRow.empty()) {
        plannedBlocks.clear();
        return;
    }
    constexpr int kBlockWidth = DeferredRepeatedRow::kBlockWidth;
    constexpr int kPerWord = DeferredRepeatedRow::kBlocksPerWord;
    const int words = deferral.wordsPerRow;
    const int height = static_cast<int>(otherBlocksInRow.size()) / words;
    const auto wordsOf = [words](std::vector<std::uint64_t>& rows, int y) {
        return rows.data() + static_cast<size_t>(y) * static_cast<size_t>(words);
    };
    // Blocks reaching outside the columns the row covered hold pixels not the row's to
    // leave out.
    std::vector<std::uint64_t> outside(static_cast<size_t>(words), 0u);
    for (int b = 0; b < words * kPerWord && b * kBlockWidth < layer.getWidth(); ++b)
        if (b * kBlockWidth < deferral.area.getX() ||
            std::min(layer.getWidth(), (b + 1) * kBlockWidth) > deferral.area.getRight())
            outside[static_cast<size_t>(b / kPerWord)] |= std::uint64_t{1} << (b % kPerWord);
    // Each row's blocks with others widened by the blocks either side.
    std::vector<std::uint64_t> widened(otherBlocksInRow.size());
    for (int y = 0; y < height; ++y) {
        const std::uint64_t* const in = wordsOf(otherBlocksInRow, y);
        std::uint64_t* const out = wordsOf(widened, y);
        for (int w = 0; w < words; ++w) {
            std::uint64_t blocks = in[w];
            for (int k = 1; k <= kBlocksAroundOtherPixels; ++k) {
                blocks |= in[w] << k | in[w] >> k;
                if (w > 0) blocks |= in[w - 1] >> (kPerWord - k);
                if (w + 1 < words) blocks |= in[w + 1] << (kPerWord - k);
            }
            out[w] = blocks;
        }
    }
    plannedBlocks.assign(otherBlocksInRow.size(), 0u);
    for (int y = 0; y < height; ++y) {
        std::uint64_t* const planned = wordsOf(plannedBlocks, y);
        // Rows of the layer outside the area the row covered are not the row's to leave out.
        if (y < deferral.area.getY() || y >= deferral.area.getBottom()) {
            std::fill(planned, planned + words, ~std::uint64_t{0});
            continue;
        }
        std::copy(outside.begin(), outside.end(), planned);
        for (int k = std::max(0, y - kRowsAroundOtherPixels); k <= std::min(height - 1, y + kRowsAroundOtherPixels);
             ++k) {
            const std::uint64_t* const near = wordsOf(widened, k);
            for (int w = 0; w < words; ++w) planned[w] |= near[w];
        }
    }
}

void SparseTransparencyLayer::PrepareForSize(int width, int height) {
    if (!layer.isValid() || layer.getWidth() != width || layer.getHeight() != height) {
        layer = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    } else if (leftPixels) {
        layer.clear(layer.getBounds());
    }
    leftPixels = false;
}

bool SparseTransparencyLayer::Paint(juce::Graphics& g, juce::Component& component) {
    RendererSavedState* const outerState = SoftwareRendererStateOf(g);
    const float alpha = component.getAlpha();
    if (outerState == nullptr || component.getComponentEffect() != nullptr || alpha <= 0.0f || alpha >= 1.0f)
        return false;
    // The opacity a layer is drawn with, as the renderer's fill colour holds it; nearly
    // opaque, JUCE copies the layer's rows rather than blending them.
    const auto layerAlpha = static_cast<juce::uint32>(juce::Colours::black.withAlpha(alpha).getAlpha());
    if (layerAlpha == 0 || RunAlpha(layerAlpha + 1) >= 0xfe) return false;
    RendererSavedState& outer = *outerState;
    if (outer.clip == nullptr) return false;
    const juce::Image target = outer.image;
    const juce::Image::PixelFormat format = target.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB) return false;
    const juce::Rectangle<int> layerBounds = outer.clip->getClipBounds();

    PrepareForSize(layerBounds.getWidth(), layerBounds.getHeight());
    if (plannedSize != layerBounds.getBottomRight() - layerBounds.getPosition()) plannedBlocks.clear();
    plannedSize = layerBounds.getBottomRight() - layerBounds.getPosition();
    PaintChildren(g, component, outer, layerBounds, plannedBlocks);
    if (deferral.taken && !RowsLeftOutStayedClear(juce::Image::BitmapData(layer, juce::Image::BitmapData::readOnly))) {
        // Something landed where the row was left out: painted again, the row written to
        // every row.
        layer.clear(layer.getBounds());
        PaintChildren(g, component, outer, layerBounds, {});
    }

    const juce::Rectangle<int> area = layerBounds.getIntersection(target.getBounds());
    // Pixels of the layer outside the target are not looked at: cleared next time.
    leftPixels = area != layerBounds;
    if (area.isEmpty()) {
        plannedBlocks.clear();
        return true;
    }
    const juce::Image::BitmapData targetPixels(target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData layerPixels(layer, juce::Image::BitmapData::readWrite);
    if (format == juce::Image::ARGB)
        BlendAndClear<juce::PixelARGB>(targetPixels, layerPixels, layerBounds.getPosition(), area, layerAlpha + 1);
    else
        BlendAndClear<juce::PixelRGB>(targetPixels, layerPixels, layerBounds.getPosition(), area, layerAlpha + 1);
    PlanBlocksWritten();
    return true;
}

// The state the renderer gives a transparency layer (its clip and transform moved to the
// layer's corner, its fill kept), made as the renderer makes it but over the kept image
// rather than a new one of the clip's size, and dropped without being drawn: blended
// after. A repeated row painted first into the image may leave out the blocks not named.
void SparseTransparencyLayer::PaintChildren(juce::Graphics& g, juce::Component& component, RendererSavedState& outer,
                                            juce::Rectangle<int> layerBounds,
                                            const std::vector<std::uint64_t>& blocksWritten) {
    deferral = DeferredRepeatedRow();
    deferral.image = layer.getPixelData();
    deferral.blocksWritten = blocksWritten;
    deferral.wordsPerRow = DeferredRepeatedRow::WordsPerRow(layer.getWidth());
    const ScopedRepeatedRowDeferral open(deferral);
    const juce::Graphics::ScopedSaveState saved(g);
    // The context saves its state at the first change made through it: the fill set to
    // itself makes that happen before the state is changed here.
    const juce::FillType fill = outer.fillType;
    g.setFillType(fill);
    RendererSavedState& inner = *SoftwareRendererStateOf(g);
    inner.image = layer;
    inner.transform.moveOriginInDeviceSpace(-layerBounds.getPosition());
    inner.cloneClipIfMultiplyReferenced();
    inner.clip->translate(-layerBounds.getPosition());
    component.paintEntireComponent(g, true);
}

void SparseTransparencyLayer::Release() {
    layer = juce::Image();
    leftPixels = false;
    plannedBlocks.clear();
    deferral = DeferredRepeatedRow();
}

}  // namespace cantelo
