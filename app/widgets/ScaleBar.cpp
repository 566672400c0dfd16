/*
 * Paints a zoom slider by hand and supplies its icon buttons. The slider takes its track rectangle
 * from the look-and-feel's layout and its thumb position from the slider's own value mapping, but
 * draws both itself. The buttons rebuild their icon and background colour at construction and at
 * every look-and-feel change, since both are stored as fixed colours.
 */
#include "app/widgets/ScaleBar.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/widgets/WidgetIcons.h"

namespace cantelo {

namespace {

constexpr float kThumbLineWidth = 4.0f;

bool IsHorizontalStyle(juce::Slider::SliderStyle style) {
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar ||
           style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

}  // namespace

ScaleBar::ScaleBar(juce::Slider::SliderStyle style) : juce::Slider(style, juce::Slider::NoTextBox) {}

ScaleBar::~ScaleBar() = default;

void ScaleBar::paint(juce::Graphics& g) {
    const juce::Rectangle<float> bounds = getLookAndFeel().getSliderLayout(*this).sliderBounds.toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const bool horizontal = IsHorizontalStyle(getSliderStyle());

    juce::Path track;
    float trackWidth;
    if (horizontal) {
        // A quarter of the bar's thickness, capped at 6: a height of 20 gives 5, and from 24 on it
        // stays 6.
        trackWidth = juce::jmin(6.0f, 0.25f * h);
        track.startNewSubPath(x, y + 0.5f * h);
        track.lineTo(x + w, y + 0.5f * h);
    } else {
        trackWidth = juce::jmin(6.0f, 0.25f * w);
        track.startNewSubPath(x + 0.5f * w, y + h);
        track.lineTo(x + 0.5f * w, y);
    }
    g.setColour(findColour(juce::Slider::backgroundColourId));
    g.strokePath(track, juce::PathStrokeType(trackWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The thumb is drawn after the track so that it lies on top; a position of 100 covers 98 to
    // 102 along the bar.
    const float pos = getPositionOfValue(getValue());
    g.setColour(findColour(juce::Slider::thumbColourId));
    if (horizontal)
        g.fillRect(juce::Rectangle<float>(pos - kThumbLineWidth / 2.0f, 1.0f, kThumbLineWidth,
                                          static_cast<float>(juce::jmax(0, getHeight() - 2))));
    else
        g.fillRect(juce::Rectangle<float>(1.0f, pos - kThumbLineWidth / 2.0f,
                                          static_cast<float>(juce::jmax(0, getWidth() - 2)), kThumbLineWidth));
}

ScaleBarButton::ScaleBarButton(bool zoomInButton)
    : juce::DrawableButton(juce::String(), juce::DrawableButton::ImageOnButtonBackgroundOriginalSize),
      zoomIn(zoomInButton) {
    UpdateImages();
}

ScaleBarButton::~ScaleBarButton() = default;

void ScaleBarButton::lookAndFeelChanged() {
    juce::DrawableButton::lookAndFeelChanged();
    UpdateImages();
}

void ScaleBarButton::UpdateImages() {
    // Parsed afresh each time because replaceColour overwrites white, so an icon already
    // recoloured would no longer match.
    std::unique_ptr<juce::Drawable> icon = WidgetIcons::Parse(zoomIn ? WidgetIcons::kZoomIn : WidgetIcons::kZoomOut);
    if (icon != nullptr) icon->replaceColour(juce::Colours::white, findColour(juce::Label::textColourId));
    // The button keeps its own copy, so recolouring has to come first and icon may be freed
    // afterwards.
    setImages(icon.get());
    setColour(juce::TextButton::buttonColourId, getLookAndFeel().findColour(LookAndFeel_NW::FrameBackground));
}

}  // namespace cantelo
