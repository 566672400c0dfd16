#pragma once

#include <juce_graphics/juce_graphics.h>

#include "app/look/CoverageRow.h"
#include "app/look/EdgeLines.h"

#include <utility>
#include <vector>

namespace cantelo {

// Fills of single rectangles given in floating point, as a roll of thousands of note bars
// draws them: the very pixels JUCE's software renderer gives, written straight into its
// image without the edge table, region and lookup table the renderer makes on the heap for
// each one. Where a fill cannot promise those pixels (another kind of context, a rotated
// transform, a clip that is not a list of rectangles or that cuts into the rectangle's
// edge table, a fill that is not what the call needs) JUCE draws it as before. The
// gradients' lookup tables are kept for the life of the object: one object a paint.
class RectangleFills {
public:
    // What g.setGradientFill(gradient) and g.fillRect(area) draw. Afterwards the context's
    // fill is either the gradient or what it was: set it before drawing anything else.
    void FillWithGradient(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area);
    // What g.drawRect(area, thickness) draws with the context's colour.
    void DrawOutline(juce::Graphics& g, juce::Rectangle<float> area, float thickness);

    // How many fills and outlines were written straight; JUCE drew the others.
    int GetDirectFills() const { return directFills; }

private:
    bool FillGradientDirect(juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<float> area);
    bool DrawOutlineDirect(juce::Graphics& g, juce::Rectangle<float> area, float thickness);
    const juce::PixelARGB* LookupTable(const juce::ColourGradient& gradient, int entries);

    struct KeptTable {
        std::vector<std::pair<double, juce::uint32>> stops;
        int entries;
        std::vector<juce::PixelARGB> pixels;
    };
    std::vector<KeptTable> tables;
    juce::ColourGradient device;
    std::vector<EdgeLines::EdgeItem> lineItems;
    std::vector<int> lineSizes;
    CoverageRow coverage;
    int directFills = 0;
};

}  // namespace cantelo
