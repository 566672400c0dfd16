#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// The software renderer keeps its state stack to itself and its subclasses; naming the
// member through a subclass is the one way to reach the state it paints with (its
// image, clip, transform and fill). Never made; only its one function is used.
struct SoftwareRendererAccess : juce::LowLevelGraphicsSoftwareRenderer {
    static juce::RenderingHelpers::SoftwareRendererSavedState& StateOf(
        juce::LowLevelGraphicsSoftwareRenderer& renderer) {
        constexpr auto states = &SoftwareRendererAccess::stack;
        return *(renderer.*states);
    }
};

}  // namespace cantelo
