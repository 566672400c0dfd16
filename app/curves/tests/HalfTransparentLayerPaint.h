#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/look/SparseTransparencyLayer.h"

namespace cantelo {

// A backdrop and over it a half-transparent layer (a component with an alpha), painted into
// a new image of the format at the scale within the clip (in the layer's parent's
// coordinates): through the banded layer given, or without one through JUCE's own layer and
// JUCE's own paths alone (no fill or row copy that writes the renderer's pixels straight).
juce::Image PaintHalfTransparentLayer(juce::Component& layer, SparseTransparencyLayer* sparse,
                                      juce::Image::PixelFormat format, float scale, juce::Rectangle<int> clip);

}  // namespace cantelo
