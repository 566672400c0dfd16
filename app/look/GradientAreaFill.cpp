#include "app/look/GradientAreaFill.h"

#include <algorithm>
#include <cstdint>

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

// The renderer's gradient filler for a gradient of one colour a row, with its runs
// of full coverage blended by BlendRun; edge pixels go through the pixel's own blend.
struct RowColourFill {
    RowColourFill(const juce::Image::BitmapData& target, LinearGradient& rows) : target(target), rows(rows) {}

    void setEdgeTableYPos(int y) {
        line = reinterpret_cast<juce::PixelARGB*>(target.getLinePointer(y));
        rows.setY(y);
        colour = rows.getPixel(0);
    }
    void handleEdgeTablePixel(int x, int alphaLevel) const {
        line[x].blend(colour, static_cast<juce::uint32>(alphaLevel));
    }
    void handleEdgeTablePixelFull(int x) const { line[x].blend(colour); }
    void handleEdgeTableLine(int x, int width, int alphaLevel) const {
        if (alphaLevel < 0xff) {
            for (int i = 0; i < width; ++i) line[x + i].blend(colour, static_cast<juce::uint32>(alphaLevel));
            return;
        }
        handleEdgeTableLineFull(x, width);
    }
    void handleEdgeTableLineFull(int x, int width) const {
        BlendRun(reinterpret_cast<juce::uint32*>(line + x), width, colour);
    }

    const juce::Image::BitmapData& target;
    LinearGradient& rows;
    juce::PixelARGB* line = nullptr;
    juce::PixelARGB colour;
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
        RowColourFill fill(target, rows);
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
    RowColourFill fill(target, rows);
    region->edgeTable.iterate(fill);
}

}  // namespace cantelo
