#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

using RendererSavedState = juce::RenderingHelpers::SoftwareRendererSavedState;

// The current state (target image, clip, transform, fill) of a context painted by
// JUCE's software renderer, or nullptr for any other context. It is the renderer's
// own, for drawing that must give exactly the renderer's pixels in fewer steps.
RendererSavedState* SoftwareRendererStateOf(juce::Graphics& g);
// The same for the context itself.
RendererSavedState* SoftwareRendererStateOf(juce::LowLevelGraphicsContext& context);

}  // namespace cantelo
