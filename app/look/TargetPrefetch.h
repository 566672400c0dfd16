#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// Asks for the pixels of the software renderer's target under an area (in the context's user
// space) that is about to be drawn, as far as the clip lets it through, to be brought into the processor's cache; draws
// nothing, and does nothing for another kind of context. Shapes drawn one after another (the bars of a song, each at
// its own pitch) lie far apart in a large image, and drawing them otherwise waits on memory row after row.
void PrefetchTargetPixels(juce::Graphics& g, juce::Rectangle<float> area);

}  // namespace cantelo
