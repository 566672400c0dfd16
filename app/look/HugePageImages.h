#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// A software image as juce::Image(format, width, height, clear, SoftwareImageType())
// makes it, its pixels asked to lie on huge pages (see platform::AdviseHugePages): for
// the images of many megabytes that are kept from paint to paint and gone through row
// after row on each (a layer's, a layer's kept pixels).
juce::Image MakeImageOnHugePages(juce::Image::PixelFormat format, int width, int height, bool clear);

}  // namespace cantelo
