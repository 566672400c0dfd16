#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/look/DeferredRepeatedRow.h"
#include "app/look/RowAfterRowBlend.h"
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
    // Returns false, having painted nothing, where it cannot do so exactly (a context
    // other than the software renderer, a component effect, an alpha of 0 or 1, a
    // target of another pixel format); the caller then paints the component its own way.
    bool Paint(juce::Graphics& g, juce::Component& component);
    void Release();

private:
    // A wholly transparent image of the size.
    void PrepareForSize(int width, int height);
    void PaintChildren(juce::Graphics& g, juce::Component& component, juce::Rectangle<int> layerBounds,
                       const std::vector<bool>& rowsWritten);
    bool RowsLeftOutStayedClear(const juce::Image::BitmapData& pixels) const;
    template <class TargetPixel>
    void BlendAndClear(const juce::Image::BitmapData& target, const juce::Image::BitmapData& layerPixels,
                       juce::Point<int> layerOrigin, const juce::Rectangle<int>& area, juce::uint32 firstAlpha);
    void PlanRowsWritten();

    juce::Image layer;
    // Whether the last paint left pixels in the layer's image.
    bool leftPixels = false;
    // The repeated row of this paint, and the same over the layer's whole width.
    DeferredRepeatedRow deferral;
    std::vector<juce::uint32> repeatedRow;
    // Of the rows the row was written to, those where anything besides it landed.
    std::vector<bool> otherPixelsInRow;
    // The rows the next paint writes the row to; empty for all.
    std::vector<bool> plannedRows;
    RowAfterRowBlend rowBlend;
};

}  // namespace cantelo
