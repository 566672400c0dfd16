#pragma once

#include "app/marks/MarkPropertyContent.h"

namespace cantelo {

// The value of one dynamics mark on a slider of eleven steps from pppp to ffff,
// its name shown above. A double click (or an Alt click) returns it to N.
class DynamicsPropertyContent : public MarkPropertyContent {
public:
    // Draws a tick per step, a thick track and a narrow thumb.
    class DynamicsSlider : public juce::Slider {
    public:
        void paint(juce::Graphics& g) override;
    };

    DynamicsPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index);

    DynamicsSlider& GetSlider() { return slider; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void CommitDynamics();

    DynamicsSlider slider;
};

}  // namespace cantelo
