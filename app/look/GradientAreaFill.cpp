#include "app/look/GradientAreaFill.h"

#include <algorithm>
#include <cstdint>

#include "app/look/CoverageRow.h"
#include "app/look/PixelBlocks.h"
#include "app/look/RowByRowEdges.h"
#include "app/look/SoftwareRendererState.h"
#include "app/look/WidePixelBlocks.h"

namespace cantelo {

namespace {

using LinearGradient = juce::RenderingHelpers::GradientPixelIterators::Linear;
using EdgeTableRegion = RendererSavedState::EdgeTableRegionType;
using ListRegion = juce::RenderingHelpers::ClipRegions<RendererSavedState>::RectangleListRegion;

// The extra alpha at which PixelARGB's blend with one is its blend without.
constexpr juce::uint32 kWholeAlpha = 256;

// A run of ARGB pixels under one colour, a block of pixels at a time. A wholly
// transparent colour (the area below a curve fades to it at the bottom) leaves every
// pixel as it was.
void BlendRun(juce::uint32* pixels, int count, juce::PixelARGB colour) {
    constexpr int kBlock = PixelBlocks::kPixels;
    const juce::uint32 argb = colour.getNativeARGB();
    if (argb == 0) return;
    juce::uint32 block[kBlock];
    std::fill(block, block + kBlock, argb);
    int x = WidePixelBlocks::WideBlocksAvailable() ? WidePixelBlocks::BlendColourOver(pixels, count, argb) : 0;
    for (; x + kBlock <= count; x += kBlock) PixelBlocks::BlendBlock(pixels + x, block, kWholeAlpha);
    for (; x < count; ++x) pixels[x] = PixelBlocks::BlendOne(pixels[x], argb, kWholeAlpha);
}

// The renderer's gradient filler for a gradient of one colour a row. Long runs of full
// coverage are blended by BlendRun as the line is walked; the other pixels (the edges'
// partial pixels, short runs) are gathered as the row's coverage and blended together
// when the row is done.
struct RowColourFill {
    // The shortest run of full coverage blended on its own.
    static constexpr int kLongRun = 16;

    RowColourFill(const juce::Image::BitmapData& target, LinearGradient& rows, CoverageRow& coverage)
        : target(target), rows(rows), coverage(coverage) {
        coverage.Reset(target.width);
    }
    ~RowColourFill() { FinishRow(); }

    void setEdgeTableYPos(int y) {
        FinishRow();
        line = reinterpret_cast<juce::PixelARGB*>(target.getLinePointer(y));
        rows.setY(y);
        colour = rows.getPixel(0);
        // A wholly transparent colour leaves every pixel as it was.
        clear = colour.getNativeARGB() == 0;
    }
    void handleEdgeTablePixel(int x, int alphaLevel) const {
        if (!clear) coverage.Set(x, static_cast<std::uint16_t>(alphaLevel));
    }
    void handleEdgeTablePixelFull(int x) const {
        if (!clear) coverage.Set(x, CoverageRow::kWhole);
    }
    void handleEdgeTableLine(int x, int width, int alphaLevel) const {
        if (alphaLevel < 0xff) {
            if (!clear) coverage.SetRun(x, width, static_cast<std::uint16_t>(alphaLevel));
            return;
        }
        handleEdgeTableLineFull(x, width);
    }
    void handleEdgeTableLineFull(int x, int width) const {
        if (clear) return;
        if (width >= kLongRun)
            BlendRun(reinterpret_cast<juce::uint32*>(line + x), width, colour);
        else
            coverage.SetRun(x, width, CoverageRow::kWhole);
    }

    void FinishRow() {
        if (line == nullptr || coverage.Empty()) return;
        coverage.BlendOver(reinterpret_cast<juce::uint32*>(line), colour.getNativeARGB());
        coverage.Clear();
    }

    const juce::Image::BitmapData& target;
    LinearGradient& rows;
    CoverageRow& coverage;
    juce::PixelARGB* line = nullptr;
    juce::PixelARGB colour;
    bool clear = false;
};

}  // namespace

void FillPathWithGradient(juce::Graphics& g, const juce::Path& path, const juce::ColourGradient& gradient) {
    g.setGradientFill(gradient);
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    if (state == nullptr || gradient.isRadial || state->image.getFormat() != juce::Image::ARGB ||
        !state->fillType.isGradient()) {
        g.fillPath(path);
        return;
    }
    if (state->clip == nullptr || path.isEmpty()) return;

    // The renderer's own steps of a path fill: the path's edge table within the clip's
    // bounds, clipped to the clip, and the gradient moved to the pixels' centres.
    const juce::AffineTransform toDevice = state->transform.getTransformWith({});
    const juce::Rectangle<int> clipBounds = state->clip->getClipBounds();
    if (!path.getBoundsTransformed(toDevice).getSmallestIntegerContainer().intersects(clipBounds)) return;
    juce::ColourGradient onDevice = *state->fillType.gradient;
    onDevice.multiplyOpacity(state->fillType.getOpacity());
    juce::AffineTransform toPixels =
        state->transform.getTransformWith(state->fillType.transform).translated(-0.5f, -0.5f);
    const bool translationOnly = toPixels.isOnlyTranslation();
    if (translationOnly) {
        onDevice.point1.applyTransform(toPixels);
        onDevice.point2.applyTransform(toPixels);
        toPixels = {};
    }
    juce::HeapBlock<juce::PixelARGB> lookup;
    const int entries = onDevice.createLookupTable(toPixels, lookup);
    LinearGradient rows(onDevice, toPixels, lookup, entries - 1);
    // A clip that covers the table's bounds whole leaves it as it is: its rows are made
    // and filled one at a time.
    const auto* list = dynamic_cast<const ListRegion*>(state->clip.get());
    if (rows.vertical && list != nullptr && path.isUsingNonZeroWinding() && list->clip.containsRectangle(clipBounds)) {
        const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
        CoverageRow coverage;
        RowColourFill fill(target, rows, coverage);
        RowByRowEdges edges;
        edges.Reset(path, toDevice, clipBounds);
        edges.Iterate(fill);
        return;
    }
    RendererSavedState::BaseRegionType::Ptr shape = *new EdgeTableRegion(clipBounds, path, toDevice);
    shape = state->clip->applyClipTo(shape);
    if (shape == nullptr) return;
    auto* region = dynamic_cast<EdgeTableRegion*>(shape.get());
    if (region == nullptr || !rows.vertical) {
        shape->fillAllWithGradient(*state, onDevice, toPixels, translationOnly);
        return;
    }
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    CoverageRow coverage;
    RowColourFill fill(target, rows, coverage);
    region->edgeTable.iterate(fill);
}

}  // namespace cantelo
