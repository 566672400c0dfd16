#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace cantelo {

// The plug-in song editor's button icons: single-colour drawings in white, recoloured
// to the look-and-feel's icon colour when they are put on a button.
namespace PluginIcons {

enum Icon { Undo = 0, Redo, Freeze, Language, Play, Stop, ToStart, Menu, Settings, kNumIcons };

const char* Svg(Icon icon);
// The icon's drawing with its white replaced by the colour; null when it cannot be read.
std::unique_ptr<juce::Drawable> Make(Icon icon, juce::Colour colour);
// Makes the icon the button's normal image and sets the button's background colour.
void Apply(juce::DrawableButton& button, Icon icon, juce::Colour iconColour, juce::Colour background);

}  // namespace PluginIcons

}  // namespace cantelo
