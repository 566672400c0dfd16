#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// A translucent overlay with the look-and-feel's spinning wait animation, centred
// in a 512 x 288 box in the middle of the component. Animates only while visible.
class LoadingSpinnerComponent : public juce::Component, private juce::Timer {
public:
    LoadingSpinnerComponent();
    ~LoadingSpinnerComponent() override;

    void SetScale(float newScale) { scale = newScale; }
    float GetScale() const { return scale; }
    // The square the animation is drawn in, for this size.
    juce::Rectangle<int> GetAnimationArea() const;
    bool IsAnimating() const { return isTimerRunning(); }

    void visibilityChanged() override;
    void paint(juce::Graphics&) override;

private:
    void timerCallback() override;

    float scale = 1.0f;
};

}  // namespace cantelo
