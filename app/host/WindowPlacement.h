#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Where the main window goes when its saved place lies off the displays.
namespace WindowPlacement {

// The bounds moved (and, when larger, shrunk) into the area.
juce::Rectangle<int> KeepInside(juce::Rectangle<int> bounds, juce::Rectangle<int> area);

}  // namespace WindowPlacement

}  // namespace cantelo
