#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/host/HostProject.h"

namespace cantelo {

// The project's questions as the program asks them: the platform's file choosers and
// message boxes over the main component, whose window takes the title.
HostProject::Prompts MakeProjectPrompts(juce::Component& owner);

}  // namespace cantelo
