/*
 * Draws a button as a rounded frame with a downward chevron, keeping the chevron as a path in unit
 * coordinates that each paint scales to the button's current size.
 */
#include "app/voiceviews/VersionSelectButton.h"

namespace cantelo {

VersionSelectButton::VersionSelectButton() : juce::Button("VersionSelectButton") {
    chevron.startNewSubPath(0.1f, 0.3f);
    chevron.lineTo(0.5f, 0.7f);
    chevron.lineTo(0.9f, 0.3f);
    setTooltip(TRANS("Select Voice Version"));
}

void VersionSelectButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    juce::Colour background = juce::Colours::transparentBlack;
    // On this fully transparent black, contrasting() overlays translucent white: alpha 0.35 when
    // pressed, 0.2 when hovered.
    if (down)
        background = background.contrasting(0.35f);
    else if (highlighted)
        background = background.contrasting(0.2f);
    const juce::Rectangle<float> frame(1.0f, 1.0f, w - 2.0f, h - 2.0f);
    g.setColour(background);
    g.fillRoundedRectangle(frame, 6.0f);
    g.setColour(findColour(juce::Label::textColourId).withAlpha(static_cast<juce::uint8>(0x59)));
    g.drawRoundedRectangle(frame, 6.0f, 1.0f);

    juce::Path shape = chevron;
    shape.applyTransform(
        shape.getTransformToScaleToFit({w / 4.0f, h / 4.0f, w / 2.0f, h / 2.0f}, true, juce::Justification::centred));
    g.setColour(findColour(juce::ComboBox::arrowColourId));
    g.strokePath(shape, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

}  // namespace cantelo
