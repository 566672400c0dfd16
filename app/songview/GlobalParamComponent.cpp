/*
 * Sets up the two kinds of parameter row on top of the shared row: range, reset value and name,
 * with drawing and value handling left to the base.
 */
#include "app/songview/GlobalParamComponent.h"

namespace cantelo {

GlobalParamComponent::GlobalParamComponent(const GlobalParameterDescriptor& descriptor_) : descriptor(descriptor_) {
    slider.setRange(descriptor.minimum, descriptor.maximum, descriptor.interval);
    slider.setSkewFactor(descriptor.GetSkew(), descriptor.symmetricSkew);
    slider.setDoubleClickReturnValue(true, descriptor.defaultValue, juce::ModifierKeys::ctrlModifier);
    // Called here once so that the row starts with its translated name and track colour.
    lookAndFeelChanged();
}

void GlobalParamComponent::lookAndFeelChanged() {
    SetName(descriptor.shortName + ": " + TRANS(descriptor.displayName));
    slider.setColour(juce::Slider::trackColourId, getLookAndFeel().findColour(descriptor.colourId));
}

StyleInterpolationComponent::StyleInterpolationComponent(const juce::String& name) {
    // An interval of 0 leaves the share unstepped.
    slider.setRange(0.0, 1.0, 0.0);
    slider.setDoubleClickReturnValue(true, 0.0, juce::ModifierKeys::ctrlModifier);
    SetName(name);
}

}  // namespace cantelo
