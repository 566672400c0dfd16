/*
 * Draws a solo or mute toggle with its own background instead of the look-and-feel's. The
 * constructor sets the on and off colours and the icons; paint fills the shape in the colour
 * GetBackgroundColour works out from toggle, focus, enabled and mouse state. The icon is a child
 * component of the button and paints itself on top, within getImageBounds.
 */
#include "app/widgets/SoloMuteButton.h"

#include "app/widgets/WidgetIcons.h"

namespace cantelo {

namespace {

constexpr float kImageInset = 4.5f;
constexpr float kCornerSize = 4.0f;
constexpr juce::uint32 kOffColour = 0xFF505050;
constexpr juce::uint32 kSoloOnColour = 0xFFFFC000;
constexpr juce::uint32 kMuteOnColour = 0xFFDA2A2A;

}  // namespace

SoloMuteButton::SoloMuteButton(bool soloButton)
    : juce::DrawableButton(soloButton ? "solo button" : "mute button", juce::DrawableButton::ImageFitted),
      solo(soloButton) {
    setColour(juce::DrawableButton::backgroundColourId, juce::Colour(kOffColour));
    setColour(juce::DrawableButton::backgroundOnColourId, juce::Colour(solo ? kSoloOnColour : kMuteOnColour));
    UpdateImages();
}

SoloMuteButton::~SoloMuteButton() = default;

void SoloMuteButton::UpdateImages() {
    const std::unique_ptr<juce::Drawable> normal = WidgetIcons::Parse(solo ? WidgetIcons::kSolo : WidgetIcons::kMute);
    const std::unique_ptr<juce::Drawable> normalOn =
        WidgetIcons::Parse(solo ? WidgetIcons::kSoloOn : WidgetIcons::kMuteOn);
    setImages(normal.get(), nullptr, nullptr, nullptr, normalOn.get());
    setTooltip(solo ? TRANS("Solo") : TRANS("Mute"));
}

juce::Rectangle<float> SoloMuteButton::getImageBounds() const {
    // A 30-pixel width leaves 30 - 9 = 21 for the icon; below 9 the size stops at 0 instead of
    // going negative.
    return {kImageInset, kImageInset, juce::jmax(0.0f, static_cast<float>(getWidth()) - 2.0f * kImageInset),
            juce::jmax(0.0f, static_cast<float>(getHeight()) - 2.0f * kImageInset)};
}

juce::Colour SoloMuteButton::GetBackgroundColour() const {
    juce::Colour colour = findColour(getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                      : juce::DrawableButton::backgroundColourId);
    // The off colour set in the constructor is a grey with zero saturation, so with those colours
    // this changes only the on state.
    colour = colour.withMultipliedSaturation(hasKeyboardFocus(true) ? 1.3f : 0.9f);
    if (!isEnabled()) colour = colour.withMultipliedAlpha(0.5f);
    // Pressed is tested before hovering, because isOver is also true for a button held down and
    // would give it the weaker tint.
    if (isDown())
        colour = colour.contrasting(0.2f);
    else if (isOver())
        colour = colour.contrasting(0.05f);
    return colour;
}

void SoloMuteButton::paint(juce::Graphics& g) {
    const juce::Rectangle<float> bounds(0.5f, 0.5f, juce::jmax(0.0f, static_cast<float>(getWidth()) - 1.0f),
                                        juce::jmax(0.0f, static_cast<float>(getHeight()) - 1.0f));
    g.setColour(GetBackgroundColour());
    if (isConnectedOnLeft() || isConnectedOnRight() || isConnectedOnTop() || isConnectedOnBottom()) {
        juce::Path shape;
        // A corner is rounded only if neither edge that meets there is connected: joined on the
        // left alone, both left corners are square and both right ones round.
        shape.addRoundedRectangle(
            bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), kCornerSize, kCornerSize,
            !(isConnectedOnLeft() || isConnectedOnTop()), !(isConnectedOnRight() || isConnectedOnTop()),
            !(isConnectedOnLeft() || isConnectedOnBottom()), !(isConnectedOnRight() || isConnectedOnBottom()));
        g.fillPath(shape);
    } else {
        g.fillRoundedRectangle(bounds, kCornerSize);
    }
}

}  // namespace cantelo
