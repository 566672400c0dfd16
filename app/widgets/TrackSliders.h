#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The volume bar of a track header: a thin level from the left edge to the value
// and a 5-pixel thumb.
class VolumeSlider : public juce::Slider {
public:
    using juce::Slider::Slider;
    ~VolumeSlider() override;
    void paint(juce::Graphics&) override;
};

// The pan bar of a track header: the level runs from the centre to the value;
// values read "L50", "C", "R100".
class PanSlider : public juce::Slider {
public:
    using juce::Slider::Slider;
    ~PanSlider() override;
    void paint(juce::Graphics&) override;
    juce::String getTextFromValue(double value) override;
};

}  // namespace cantelo
