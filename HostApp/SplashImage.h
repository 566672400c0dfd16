#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The splash picture, 882 x 256 with an alpha channel: the program's name over a
// soft band of the accent colour.
juce::Image MakeSplashImage();

}  // namespace cantelo
