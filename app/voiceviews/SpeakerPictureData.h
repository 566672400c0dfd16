#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace cantelo {

// Speaker pictures come from the web service and lie in the voices folder, so their
// bytes are outside data. Larger files than this are not decoded at all.
inline constexpr size_t kMaxSpeakerPictureBytes = 4 * 1024 * 1024;
// A raster picture wider or higher than this is refused before its pixels are allocated.
inline constexpr int kMaxSpeakerPicturePixels = 2048;

// A PNG or JPEG picture within the size limits as a drawable; null for anything else.
// GIF and SVG files are not taken: JUCE's readers of both go wrong on hostile files (out
// of bounds reads, integer overflow while drawing), and the voice views show the
// placeholder instead.
std::unique_ptr<juce::Drawable> DecodeSpeakerPicture(const void* data, size_t size);

}  // namespace cantelo
