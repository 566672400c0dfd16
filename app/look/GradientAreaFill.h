#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Fills a path with a gradient, as g.setGradientFill(gradient) and g.fillPath(path)
// do and with the same pixels (the context is left with the gradient as its fill).
// A linear gradient that runs straight up or down on the screen has one colour a
// row, which the software renderer blends one pixel at a time; here the rows' inner
// runs are blended several pixels at once.
void FillPathWithGradient(juce::Graphics& g, const juce::Path& path, const juce::ColourGradient& gradient);

}  // namespace cantelo
