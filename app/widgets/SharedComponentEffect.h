#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// Lets a window of its own (a dialog) draw through the colour effect of another
// window, as long as that window lives: the effect belongs to the source, so the
// dialog stops using it when the source is deleted. Nothing happens when the source
// has no effect.
void ShareComponentEffect(juce::Component& dialog, juce::Component& source);

}  // namespace cantelo
