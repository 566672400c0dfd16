/*
 * Makes a software image, then passes its whole pixel block to the huge page advice.
 */
#include "app/look/HugePageImages.h"

#include "platform/HugePages.h"

namespace cantelo {

juce::Image MakeImageOnHugePages(juce::Image::PixelFormat format, int width, int height, bool clear) {
    juce::Image image(format, width, height, clear, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    // Both factors are widened before multiplying, so a large image's byte count does not overflow
    // int.
    platform::AdviseHugePages(pixels.data, static_cast<size_t>(pixels.lineStride) * static_cast<size_t>(pixels.height));
    return image;
}

}  // namespace cantelo
