#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Paints a half-transparent component and its children as JUCE's own transparency
// layer does (into a cleared image of the clip's bounds, then blended at the
// component's alpha), with the same pixels, but cheaper: the layer's image is kept
// from paint to paint, and only the layer pixels that hold anything are blended and
// then cleared (a transparent layer pixel leaves what lies beneath as it was; a layer
// of thin curves over a large area is mostly such pixels).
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

    juce::Image layer;
    // Whether the last paint left pixels in the layer's image.
    bool leftPixels = false;
};

}  // namespace cantelo
