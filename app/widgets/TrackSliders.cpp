/*
 * Paints the volume and pan bars with shared code. Each paint measures the slider through
 * MeasureBar and passes PaintBar the two ends of the level; only the starting end differs, the
 * left edge for volume and the middle for pan.
 */
#include "app/widgets/TrackSliders.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr float kTrackInset = 2.0f;
constexpr float kThumbWidth = 5.0f;

// Slider measurements in its own coordinates. For bounds 22 high, trackHeight is 18, and the level
// starts 2 + 6 = 8 pixels below y and is 6 high.
struct BarGeometry {
    float x, y, w, trackHeight, position;
    float LevelTop() const { return y + kTrackInset + trackHeight / 3.0f; }
    float LevelHeight() const { return trackHeight / 3.0f; }
};

BarGeometry MeasureBar(juce::Slider& slider) {
    const juce::Rectangle<int> bounds = slider.getLookAndFeel().getSliderLayout(slider).sliderBounds;
    return {static_cast<float>(bounds.getX()), static_cast<float>(bounds.getY()),
            static_cast<float>(juce::jmax(0, bounds.getWidth())),
            static_cast<float>(juce::jmax(0, bounds.getHeight() - 4)), slider.getPositionOfValue(slider.getValue())};
}

// The middle third of the track in the button colour, the level, then the thumb.
void PaintBar(juce::Graphics& g, juce::Slider& slider, const BarGeometry& bar, float levelFrom, float levelTo) {
    g.setColour(slider.findColour(LookAndFeel_NW::ButtonBackground));
    g.fillRect(juce::Rectangle<float>(bar.x, bar.LevelTop(), bar.w, bar.LevelHeight()));
    g.setColour(slider.findColour(juce::Slider::trackColourId));
    // A pan value left of the centre makes levelTo the smaller end; taking the minimum and the
    // absolute difference keeps the rectangle's width from going negative.
    g.fillRect(juce::Rectangle<float>(juce::jmin(levelFrom, levelTo), bar.LevelTop(), std::abs(levelTo - levelFrom),
                                      bar.LevelHeight()));
    g.setColour(slider.findColour(LookAndFeel_NW::Accent));
    g.fillRect(
        juce::Rectangle<float>(bar.position - kThumbWidth / 2.0f, bar.y + kTrackInset, kThumbWidth, bar.trackHeight));
}

}  // namespace

VolumeSlider::~VolumeSlider() = default;

void VolumeSlider::paint(juce::Graphics& g) {
    const BarGeometry bar = MeasureBar(*this);
    PaintBar(g, *this, bar, bar.x, bar.position);
}

PanSlider::~PanSlider() = default;

void PanSlider::paint(juce::Graphics& g) {
    const BarGeometry bar = MeasureBar(*this);
    PaintBar(g, *this, bar, bar.x + bar.w / 2.0f, bar.position);
}

juce::String PanSlider::getTextFromValue(double value) {
    // Rounding comes before the sign test, so -0.004 becomes 0 and reads "C" rather than "L0".
    // -0.5 gives -50, and the letter replaces the minus sign: "L50".
    const int n = juce::roundToInt(value * 100.0);
    if (n < 0) return "L" + juce::String(-n);
    if (n == 0) return "C";
    return "R" + juce::String(n);
}

}  // namespace cantelo
