/*
 * Draws a linear slider whose fill is anchored at the middle of its track. paint takes the track
 * rectangle from the look-and-feel, strokes the full track, then strokes the stretch from the
 * middle to the value over it. The thumb goes on last and covers the end of the fill.
 */
#include "app/widgets/SymmetricSlider.h"

namespace cantelo {

SymmetricSlider::SymmetricSlider() : juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight) {}

SymmetricSlider::~SymmetricSlider() = default;

void SymmetricSlider::paint(juce::Graphics& g) {
    const juce::Rectangle<float> bounds = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
    const float x = bounds.getX(), w = bounds.getWidth(), h = bounds.getHeight();
    const float trackWidth = juce::jmin(6.0f, 0.25f * h);
    const float centreY = bounds.getY() + 0.5f * h;
    const juce::PathStrokeType stroke(trackWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path background;
    background.startNewSubPath(x, centreY);
    background.lineTo(x + w, centreY);
    g.setColour(findColour(juce::Slider::backgroundColourId));
    g.strokePath(background, stroke);

    const double value = getValue();
    double proportion = 0.5;
    // An empty range leaves the thumb in the middle. In an unskewed range of -1 to 1, value 0.5
    // gives proportion 0.75, so a track at x 10 and 200 wide puts valueX at 160.
    if (getMinimum() < getMaximum()) {
        if (value < getMinimum())
            proportion = 0.0;
        else if (value > getMaximum())
            proportion = 1.0;
        else
            proportion = valueToProportionOfLength(value);
    }
    const float valueX = x + w * static_cast<float>(proportion);

    juce::Path valueTrack;
    // The fill starts at the middle of the track, which is where zero lies only if the range is
    // symmetric.
    valueTrack.startNewSubPath(x + w / 2.0f, centreY);
    valueTrack.lineTo(valueX, centreY);
    g.setColour(findColour(juce::Slider::trackColourId));
    g.strokePath(valueTrack, stroke);

    const float r = static_cast<float>(getLookAndFeel().getSliderThumbRadius(*this));
    g.setColour(findColour(juce::Slider::thumbColourId));
    g.fillRect(juce::Rectangle<float>(valueX - 0.25f * r, centreY - 0.65f * r, 0.5f * r, 1.3f * r));
}

}  // namespace cantelo
