#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace cantelo {

// The program's own icon artwork of the common widgets, as SVG text parsed on use.
namespace WidgetIcons {

// A magnifier with a plus or a minus, in white, on a 11.5 x 11.6 view box.
extern const char* const kZoomIn;
extern const char* const kZoomOut;

// The letters of the solo and mute buttons on a 23 x 19 view box, grey when off and
// in their on colour when on.
extern const char* const kSolo;
extern const char* const kSoloOn;
extern const char* const kMute;
extern const char* const kMuteOn;

// Null when the text is not an SVG document.
std::unique_ptr<juce::Drawable> Parse(const char* svgText);

}  // namespace WidgetIcons

}  // namespace cantelo
