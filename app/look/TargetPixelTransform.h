#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace cantelo {

// How a context places its user space on the pixels of the image it renders into: a
// whole pixel scale and a whole pixel offset, no rotation. None for a context that is
// not JUCE's software renderer, or whose transform is of any other kind.
//
// A path's edges are rounded where it meets the target's pixels, after the offset is
// added in floating point; a layer painted into an image of its own at offset zero can
// come out a grey level or two away from the same layer painted in place. Painting the
// image under the target's own transform avoids it.
std::optional<juce::AffineTransform> TargetPixelTransform(juce::Graphics& g);

}  // namespace cantelo
