#include "app/look/SparseTransparencyLayer.h"

#include "app/look/BandedPaintPass.h"
#include "app/look/PixelBlocks.h"
#include "app/look/RowAfterRowBlend.h"
#include "app/look/RowBandImage.h"
#include "app/look/SoftwareRendererState.h"
#include "app/look/WidePixelBlocks.h"

#include <algorithm>
#include <cstring>

namespace cantelo {

namespace {

// How many rows ahead of its blend the target's pixels are asked for.
constexpr int kLayerBlendRowsAhead = 2;
// Rows either side of those where a child painted that the next paint still writes a
// repeated row to: a view moved by a little shows its shapes a little higher or lower.
constexpr int kRowsAroundOtherPixels = 24;

// Whether a row of the layer is wholly transparent.
bool RowClear(const juce::uint32* row, int width, bool wide) {
    if (wide) return !WidePixelBlocks::AnyHeld(row, width);
    const int blocks = width - width % PixelBlocks::kPixels;
    if (PixelBlocks::AnyHeld(row, blocks)) return false;
    for (int x = blocks; x < width; ++x)
        if (row[x] != 0) return false;
    return true;
}

}  // namespace

// The layer's rows within the deferred row's area that it was left out of: each must
// have been left wholly transparent by every child, or what the children painted there
// would have met the row's pixels.
bool SparseTransparencyLayer::RowsLeftOutStayedClear(const juce::Image::BitmapData& pixels) const {
    const bool wide = WidePixelBlocks::WideBlocksAvailable();
    for (int y = deferral.area.getY(); y < deferral.area.getBottom(); ++y)
        if (!deferral.Writes(y) &&
            !RowClear(reinterpret_cast<const juce::uint32*>(pixels.getLinePointer(y)), pixels.width, wide))
            return false;
    return true;
}

// Blends the layer's rows over the target's, each row the layer was left out of from the
// deferred row instead (what the layer would hold there: the row's pixels over nothing).
// The rows the row was written to note whether anything besides it landed in them.
template <class TargetPixel>
void SparseTransparencyLayer::BlendAndClear(const juce::Image::BitmapData& target,
                                            const juce::Image::BitmapData& layerPixels, juce::Point<int> layerOrigin,
                                            const juce::Rectangle<int>& area) {
    const bool deferred = deferral.taken;
    const int firstColumn = area.getX() - layerOrigin.x;
    // The row of the band above stays as it was: its last row may be the one the blend
    // compares this band's first with.
    if (deferred) repeatedRowNow = 1 - repeatedRowNow;
    std::vector<juce::uint32>& repeatedRow = repeatedRows[repeatedRowNow];
    if (deferred) {
        repeatedRow.assign(static_cast<size_t>(layerPixels.width), 0u);
        std::copy(deferral.pixels.begin(), deferral.pixels.end(), repeatedRow.begin() + deferral.area.getX());
        tookRow = true;
        // The band's own rows only: those painted around it are another band's.
        const int top = std::max(deferral.area.getY(), area.getY() - layerOrigin.y);
        const int bottom = std::min(deferral.area.getBottom(), area.getBottom() - layerOrigin.y);
        for (int row = top; row < bottom; ++row) otherPixelsInRow[static_cast<size_t>(row)] = false;
    }
    const size_t layerRowBytes = repeatedRow.size() * sizeof(juce::uint32);
    for (int y = area.getY(); y < area.getBottom(); ++y) {
        const int row = y - layerOrigin.y;
        auto* const out = target.getPixelPointer(area.getX(), y);
        const juce::uint8* const ahead = y + kLayerBlendRowsAhead < area.getBottom()
                                             ? target.getPixelPointer(area.getX(), y + kLayerBlendRowsAhead)
                                             : nullptr;
        auto* const in = reinterpret_cast<juce::uint32*>(layerPixels.getLinePointer(row));
        const bool inArea = deferred && row >= deferral.area.getY() && row < deferral.area.getBottom();
        if (inArea && !deferral.Writes(row)) {
            rowBlend.Blend<TargetPixel>(out, ahead, repeatedRow.data() + firstColumn, false);
            continue;
        }
        if (inArea) {
            const bool others = std::memcmp(in, repeatedRow.data(), layerRowBytes) != 0;
            otherPixelsInRow[static_cast<size_t>(row)] = others;
            if (!others) {
                rowBlend.Blend<TargetPixel>(out, ahead, repeatedRow.data() + firstColumn, false);
                std::memset(in, 0, layerRowBytes);
                continue;
            }
        }
        rowBlend.Blend<TargetPixel>(out, ahead, in + firstColumn, true);
    }
}

// The rows the next paint writes the repeated row to: those where something besides it
// landed in this one, widened by a margin for what moves between frames.
void SparseTransparencyLayer::PlanRowsWritten() {
    if (!tookRow) {
        plannedRows.clear();
        return;
    }
    const int height = static_cast<int>(otherPixelsInRow.size());
    plannedRows.assign(otherPixelsInRow.size(), false);
    for (int y = 0; y < height; ++y) {
        if (!otherPixelsInRow[static_cast<size_t>(y)]) continue;
        for (int k = std::max(0, y - kRowsAroundOtherPixels); k <= std::min(height - 1, y + kRowsAroundOtherPixels);
             ++k)
            plannedRows[static_cast<size_t>(k)] = true;
    }
}

void SparseTransparencyLayer::PrepareForSize(int width, int height) {
    if (band == nullptr || band->width != width || band->height != height) {
        const bool inOneBand = static_cast<long long>(width) * height <= mostPixelsInOneBand;
        band = new RowBandPixelData(width, height, inOneBand ? height : bandRows);
        layer = juce::Image(juce::ImagePixelData::Ptr(band));
    }
}

// The layer is painted and blended band of rows after band, each band's children
// painted with the clip cut to the band's rows into an image of the layer's size that
// holds those rows alone, so that its pixels are blended while still in cache. Cut to a
// band, the renderer gives each row the very pixels it gives it uncut.
bool SparseTransparencyLayer::Paint(juce::Graphics& g, juce::Component& component) {
    RendererSavedState* const outerState = SoftwareRendererStateOf(g);
    const float alpha = component.getAlpha();
    if (outerState == nullptr || component.getComponentEffect() != nullptr || alpha <= 0.0f || alpha >= 1.0f)
        return false;
    // The opacity a layer is drawn with, as the renderer's fill colour holds it; nearly
    // opaque, JUCE copies the layer's rows rather than blending them.
    const auto layerAlpha = static_cast<juce::uint32>(juce::Colours::black.withAlpha(alpha).getAlpha());
    if (layerAlpha == 0 || RowAfterRowBlend::RunAlpha(layerAlpha + 1) >= 0xfe) return false;
    RendererSavedState& outer = *outerState;
    if (outer.clip == nullptr) return false;
    const juce::Image target = outer.image;
    const juce::Image::PixelFormat format = target.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB) return false;
    const juce::Rectangle<int> layerBounds = outer.clip->getClipBounds();

    PrepareForSize(layerBounds.getWidth(), layerBounds.getHeight());
    if (static_cast<int>(plannedRows.size()) != layer.getHeight()) plannedRows.clear();
    const juce::Rectangle<int> area = layerBounds.getIntersection(target.getBounds());
    // Pixels of the layer outside the target are not looked at: cleared with the band.
    const bool partlyOutside = area != layerBounds;
    const juce::Image::BitmapData targetPixels(target, juce::Image::BitmapData::readWrite);
    if (!area.isEmpty()) rowBlend.Start(area.getWidth(), targetPixels.pixelStride, layerAlpha + 1);
    otherPixelsInRow.assign(static_cast<size_t>(layer.getHeight()), true);
    tookRow = false;
    const BandedPaintPass::Scope pass;
    for (int top = 0; top < layer.getHeight(); top += band->BandRows()) {
        band->MoveBand(top);
        const juce::Rectangle<int> rowsOfBand = band->BandAt(top);
        PaintChildren(g, component, layerBounds, band->PaintedRowsAt(top), plannedRows);
        if (deferral.taken &&
            !RowsLeftOutStayedClear(juce::Image::BitmapData(layer, juce::Image::BitmapData::readOnly))) {
            // Something landed where the row was left out: painted again, the row written to
            // every row.
            band->ClearBand();
            PaintChildren(g, component, layerBounds, band->PaintedRowsAt(top), {});
        }
        const juce::Rectangle<int> bandArea = area.getIntersection(rowsOfBand + layerBounds.getPosition());
        if (!bandArea.isEmpty()) {
            const juce::Image::BitmapData layerPixels(layer, juce::Image::BitmapData::readWrite);
            if (format == juce::Image::ARGB)
                BlendAndClear<juce::PixelARGB>(targetPixels, layerPixels, layerBounds.getPosition(), bandArea);
            else
                BlendAndClear<juce::PixelRGB>(targetPixels, layerPixels, layerBounds.getPosition(), bandArea);
        }
        if (partlyOutside)
            band->ClearBand();
        else
            band->ClearRowsAround();
    }
    if (area.isEmpty())
        plannedRows.clear();
    else
        PlanRowsWritten();
    return true;
}

// The state the renderer gives a transparency layer (its clip and transform moved to the
// layer's corner, its fill kept), made as the renderer makes it but over the kept image
// rather than a new one of the clip's size, the clip cut to the band's rows, and dropped
// without being drawn: blended after. A repeated row painted first into the image may
// leave out the rows not named.
void SparseTransparencyLayer::PaintChildren(juce::Graphics& g, juce::Component& component,
                                            juce::Rectangle<int> layerBounds, juce::Rectangle<int> paintedRows,
                                            const std::vector<bool>& rowsWritten) {
    deferral = DeferredRepeatedRow();
    deferral.image = layer.getPixelData();
    deferral.rowsWritten = rowsWritten;
    const ScopedRepeatedRowDeferral open(deferral);
    const juce::Graphics::ScopedSaveState saved(g);
    // The context saves its state at the first change made through it: the fill set to
    // itself makes that happen before the state is changed here. The state restored after
    // is the copy saved, the one changed here gone: it is looked up anew for each band.
    const juce::FillType fill = SoftwareRendererStateOf(g)->fillType;
    g.setFillType(fill);
    RendererSavedState& inner = *SoftwareRendererStateOf(g);
    inner.image = layer;
    inner.transform.moveOriginInDeviceSpace(-layerBounds.getPosition());
    inner.cloneClipIfMultiplyReferenced();
    inner.clip->translate(-layerBounds.getPosition());
    inner.clip = inner.clip->clipToRectangle(paintedRows);
    if (inner.clip == nullptr) return;
    component.paintEntireComponent(g, true);
}

void SparseTransparencyLayer::Release() {
    layer = juce::Image();
    band = nullptr;
    plannedRows.clear();
    deferral = DeferredRepeatedRow();
}

}  // namespace cantelo
