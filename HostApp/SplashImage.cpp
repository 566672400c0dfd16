/*
 * Draws the splash picture in memory from back to front: the card, the accent line, then two lines
 * of text.
 */
#include "HostApp/SplashImage.h"

namespace cantelo {

juce::Image MakeSplashImage() {
    constexpr int kWidth = 882, kHeight = 256;
    // Starts out transparent, so the corners outside the rounded card stay see-through.
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    const juce::Rectangle<float> card(0.0f, 0.0f, kWidth, kHeight);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff282830), 0.0f, 0.0f, juce::Colour(0xff3a2a1a), kWidth,
                                           kHeight, false));
    g.fillRoundedRectangle(card, 16.0f);
    g.setColour(juce::Colour(0xffeb7f00));
    // Inset 48 on both sides, so 882 - 96 = 786 wide; it covers y 170 to 174, between the title's
    // box ending at 160 and the greeting's starting at 186.
    g.fillRect(juce::Rectangle<float>(48.0f, 170.0f, kWidth - 96.0f, 4.0f));
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(72.0f, juce::Font::bold));
    g.drawText("Cantelo", juce::Rectangle<int>(48, 60, kWidth - 96, 100), juce::Justification::centredLeft);
    g.setFont(juce::Font(20.0f));
    g.drawText("Welcome to Cantelo!", juce::Rectangle<int>(48, 186, kWidth - 96, 32), juce::Justification::centredLeft);
    return image;
}

}  // namespace cantelo
