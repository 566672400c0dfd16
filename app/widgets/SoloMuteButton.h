#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The solo or mute button of a track header: a grey letter on a dark button,
// drawn on the button's on colour when active.
class SoloMuteButton : public juce::DrawableButton {
public:
    explicit SoloMuteButton(bool solo);
    ~SoloMuteButton() override;

    bool IsSolo() const { return solo; }
    // The colour the background is filled with in the button's current state.
    juce::Colour GetBackgroundColour() const;

    void lookAndFeelChanged() override {}
    void paint(juce::Graphics&) override;
    juce::Rectangle<float> getImageBounds() const override;

private:
    void UpdateImages();
    const bool solo;
};

}  // namespace cantelo
