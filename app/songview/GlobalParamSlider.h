#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// A slider that marks the middle of its track, where the default value sits, and
// fades while it or a parent is disabled.
class GlobalParamSlider : public juce::Slider {
public:
    void paint(juce::Graphics& g) override;
};

}  // namespace cantelo
