#include "app/look/SoftwareRendererState.h"

namespace cantelo {

namespace {

using SoftwareContext = juce::RenderingHelpers::StackBasedLowLevelGraphicsContext<RendererSavedState>;

// The renderer keeps its states in a protected stack; a pointer to that member,
// formed in a derived class, reads it.
struct StateStackOf : SoftwareContext {
    static RendererSavedState& Current(juce::LowLevelGraphicsSoftwareRenderer& context) {
        constexpr auto stackMember = &StateStackOf::stack;
        return *(static_cast<SoftwareContext&>(context).*stackMember).operator->();
    }
};

}  // namespace

RendererSavedState* SoftwareRendererStateOf(juce::Graphics& g) {
    return SoftwareRendererStateOf(g.getInternalContext());
}

RendererSavedState* SoftwareRendererStateOf(juce::LowLevelGraphicsContext& context) {
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*>(&context);
    return renderer == nullptr ? nullptr : &StateStackOf::Current(*renderer);
}

}  // namespace cantelo
