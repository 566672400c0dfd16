#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// A horizontal slider for values centred on zero: the filled part grows from the
// middle of the range towards the value.
class SymmetricSlider : public juce::Slider {
public:
    SymmetricSlider();
    ~SymmetricSlider() override;
    void paint(juce::Graphics&) override;
};

}  // namespace cantelo
