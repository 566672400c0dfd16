/*
 * Holds the references a song editor's panels share, which must outlive the controller, and finds
 * the controller for a component further down the tree.
 */
#include "app/editorbase/AbstractPanelController.h"

#include <algorithm>

namespace cantelo {

AbstractPanelController::IconButton::IconButton(const juce::String& name, int imageInset)
    : juce::DrawableButton(name, juce::DrawableButton::ImageOnButtonBackground), inset(imageInset) {}

// A button narrower than twice the inset gives an empty image, not a negative size: width 5 with
// inset 3 gives 0.
juce::Rectangle<float> AbstractPanelController::IconButton::getImageBounds() const {
    const float side = static_cast<float>(inset);
    return {side, side, static_cast<float>(std::max(0, getWidth() - 2 * inset)),
            static_cast<float>(std::max(0, getHeight() - 2 * inset))};
}

AbstractPanelController::AbstractPanelController(juce::ApplicationCommandManager& manager, Singer& track,
                                                 PluginStatus& status)
    : commandManager(manager), singer(track), pluginStatus(status) {}

// The search starts at the parent, so a controller passed in does not find itself.
AbstractPanelController* AbstractPanelController::FindFor(juce::Component* component) {
    return component == nullptr ? nullptr : component->findParentComponentOfClass<AbstractPanelController>();
}

}  // namespace cantelo
