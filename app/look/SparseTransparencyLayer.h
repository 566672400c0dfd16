#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/look/DeferredRepeatedRow.h"
#include "app/look/RowAfterRowBlend.h"
#include "app/look/RowBandImage.h"
#include "app/look/SoftwareRendererState.h"

namespace cantelo {

// Paints a half-transparent component and its children as JUCE's own transparency
// layer does (into a cleared image of the clip's bounds, then blended at the
// component's alpha), with the same pixels, but cheaper: the layer's image is kept
// from paint to paint, and only the layer pixels that hold anything are blended and
// then cleared (a transparent layer pixel leaves what lies beneath as it was; a layer
// of thin curves over a large area is mostly such pixels). Where a stretch of a row is
// like the stretch above it, over what lay beneath that one, it takes that one's blend
// (see RowAfterRowBlend).
//
// A child that paints first a row repeated through its whole height (lines across the
// layer) writes it only into the rows where, in the last paint, other children painted
// too (and a margin around them); the other rows, found wholly transparent after every
// child painted, are blended from the row itself. Where a child painted into one of them
// after all, the layer is painted again with the row in every row.
class SparseTransparencyLayer {
public:
    // The rows of the layer painted and blended at a time: few enough for a band's layer
    // pixels and the target rows beneath them to stay in the processor's cache between
    // the two.
    static constexpr int kBandRows = 256;
    // A layer of no more pixels than this stays in the cache whole, with the target beneath
    // it: it is painted in one band, its children painted once.
    static constexpr int kMostPixelsInOneBand = 2 * 1024 * 1024;

    SparseTransparencyLayer() = default;
    // Bands of the height for a layer of any size.
    explicit SparseTransparencyLayer(int bandRows) : bandRows(bandRows), mostPixelsInOneBand(0) {}

    // Returns false, having painted nothing, where it cannot do so exactly (a context
    // other than the software renderer, a component effect, an alpha of 0 or 1, a
    // target of another pixel format); the caller then paints the component its own way.
    bool Paint(juce::Graphics& g, juce::Component& component);
    void Release();

private:
    // An image of the size, its band wholly transparent.
    void PrepareForSize(int width, int height);
    void PaintChildren(juce::Graphics& g, juce::Component& component, juce::Rectangle<int> layerBounds,
                       juce::Rectangle<int> paintedRows, const std::vector<bool>& rowsWritten);
    bool RowsLeftOutStayedClear(const juce::Image::BitmapData& pixels) const;
    template <class TargetPixel>
    void BlendAndClear(const juce::Image::BitmapData& target, const juce::Image::BitmapData& layerPixels,
                       juce::Point<int> layerOrigin, const juce::Rectangle<int>& area);
    void PlanRowsWritten();

    const int bandRows = kBandRows;
    const int mostPixelsInOneBand = kMostPixelsInOneBand;
    // The layer's image, holding one band of its rows at a time; left wholly transparent.
    juce::Image layer;
    RowBandPixelData* band = nullptr;
    // The repeated row of this band, and the same over the layer's whole width: two, the
    // band's and the band above's.
    DeferredRepeatedRow deferral;
    std::vector<juce::uint32> repeatedRows[2];
    int repeatedRowNow = 0;
    // Whether any band of this paint took the row; of the rows it was written to, those
    // where anything besides it landed (true for the rows no band left it to).
    bool tookRow = false;
    std::vector<bool> otherPixelsInRow;
    // The rows the next paint writes the row to; empty for all.
    std::vector<bool> plannedRows;
    RowAfterRowBlend rowBlend;
};

}  // namespace cantelo
