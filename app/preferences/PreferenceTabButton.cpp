/*
 * Draws a flat tab whose fill depends on whether it is the current one, on the mouse and on the
 * look's dark mode. The button's name stays untranslated and is looked up at each paint and look
 * change, so a new language needs no new button.
 */
#include "app/preferences/PreferenceTabButton.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr float kHoverFactor = 1.0f / 1.1f;

juce::uint8 Lighter(juce::uint8 channel) {
    // Shrinks the distance to white, so no channel can overflow: 45 becomes 64 and 255 stays.
    return static_cast<juce::uint8>(juce::roundToInt(255.0f - (255.0f - channel) * kHoverFactor));
}

juce::uint8 Darker(juce::uint8 channel) {
    // 220 becomes 200 and 0 stays.
    return static_cast<juce::uint8>(juce::roundToInt(channel * kHoverFactor));
}

}  // namespace

PreferenceTabButton::PreferenceTabButton(const juce::String& name, juce::TabbedButtonBar& bar)
    : juce::TabBarButton(name, bar) {
    setTitle(TRANS(name));
}

juce::Colour PreferenceTabButton::GetFillColour() const {
    juce::Colour colour = findColour(getToggleState() ? LookAndFeel_NW::Accent : LookAndFeel_NW::Background);
    if (!isOver() && !isDown()) return colour;
    const auto* look = dynamic_cast<const LookAndFeel_NW*>(&getLookAndFeel());
    // Under any other look-and-feel the tab is darkened.
    const bool lighten = look != nullptr && look->IsDarkMode();
    auto change = lighten ? Lighter : Darker;
    return juce::Colour(change(colour.getRed()), change(colour.getGreen()), change(colour.getBlue()),
                        colour.getAlpha());
}

void PreferenceTabButton::paint(juce::Graphics& g) {
    g.setColour(GetFillColour());
    g.fillRect(getLocalBounds().reduced(2, 1));
    g.setColour(findColour(juce::Label::textColourId));
    g.drawFittedText(TRANS(getName()), getLocalBounds().reduced(6, 2), juce::Justification::centredLeft, 1);
}

void PreferenceTabButton::lookAndFeelChanged() {
    juce::TabBarButton::lookAndFeelChanged();
    setTitle(TRANS(getName()));
}

// The depth is ignored; on a bar at the left the length is the tab's height.
int PreferenceTabButton::getBestTabLength(int) {
    return kTabLength;
}

}  // namespace cantelo
