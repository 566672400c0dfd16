#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace cantelo {

// The transport bar's icons, drawn white and then recoloured for the theme.
namespace TransportIcons {

enum Icon { Play, Stop, ToStart, Loop, Metronome, Undo, Redo };

// The icon with its white replaced by the colour; null only if its drawing is broken.
std::unique_ptr<juce::Drawable> Make(Icon icon, juce::Colour colour);

}  // namespace TransportIcons

}  // namespace cantelo
