#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The zoom bar of an editor area: a plain track and a 4-pixel line across the
// whole bar at the value.
class ScaleBar : public juce::Slider {
public:
    explicit ScaleBar(juce::Slider::SliderStyle style);
    ~ScaleBar() override;
    void paint(juce::Graphics&) override;
};

// The zoom-in or zoom-out button beside a scale bar; its icon follows the theme.
class ScaleBarButton : public juce::DrawableButton {
public:
    explicit ScaleBarButton(bool zoomIn);
    ~ScaleBarButton() override;
    void lookAndFeelChanged() override;
    bool IsZoomIn() const { return zoomIn; }

private:
    void UpdateImages();
    const bool zoomIn;
};

}  // namespace cantelo
