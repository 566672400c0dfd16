/*
 * Paints a mark across the middle of the track and then the normal slider over it, so the thumb
 * lies above the mark when it stands there.
 */
#include "app/songview/GlobalParamSlider.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {
constexpr float kDisabledOpacity = 0.5f;
constexpr float kMarkThickness = 2.0f;
}  // namespace

void GlobalParamSlider::paint(juce::Graphics& g) {
    const bool faded = !isEnabled();
    // One layer around both drawings fades them as a single picture instead of fading each by
    // itself.
    if (faded) g.beginTransparencyLayer(kDisabledOpacity);
    const auto track = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
    const float length = 2.0f * static_cast<float>(getLookAndFeel().getSliderThumbRadius(*this));
    g.setColour(findColour(LookAndFeel_NW::Outline));
    if (isHorizontal())
        g.fillRect(juce::Rectangle<float>(kMarkThickness, length).withCentre(track.getCentre()));
    else
        g.fillRect(juce::Rectangle<float>(length, kMarkThickness).withCentre(track.getCentre()));
    juce::Slider::paint(g);
    if (faded) g.endTransparencyLayer();
}

}  // namespace cantelo
