#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace cantelo {

// An opaque picture held as rows of pixels (RGB, or ARGB whose every pixel has full alpha):
// its size in pixels, the rows' format, and where each of its rows lies in memory (rows may
// share their pixels, as the bands of a grid do).
struct OpaqueRows {
    int width = 0;
    int height = 0;
    juce::Image::PixelFormat format = juce::Image::RGB;
    std::function<const juce::uint8*(int row)> rowPixels;
};

// Copies the picture onto the context's target where g.drawImageTransformed(image, placement)
// would draw an image of those pixels: the very pixels JUCE's software renderer gives for an
// opaque image whose pixels land on whole target pixels (each is copied, converted to the
// target's format), row by row with no edge table. Returns false, having drawn nothing, where
// it cannot promise those pixels: another kind of context, a placement that does not put the
// picture's pixels on whole target pixels at one to one, a clip that is not a list of
// rectangles, a colour that is not opaque (drawImage blends the image by its alpha), a
// picture or target of another pixel format.
bool CopyOpaqueRows(juce::Graphics& g, const OpaqueRows& rows, const juce::AffineTransform& placement);

// The same for an opaque image.
bool CopyOpaqueImage(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement);

}  // namespace cantelo
