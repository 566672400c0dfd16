#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

namespace plugincontent {

// The instrument's Transfer toggle: its text on the right five sixths of the inner area
// and, on the left, a dot that turns red while a recording runs.
class TransferButton : public juce::TextButton {
public:
    static constexpr int kInset = 3;
    static constexpr float kFontHeight = 15.0f;

    explicit TransferButton(const juce::String& name) : juce::TextButton(name) {}

    // Where the text and the dot go for a button of the size.
    static juce::Rectangle<int> TextArea(int width, int height);
    static juce::Rectangle<int> DotArea(int width, int height);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

// The button that opens the transfer settings: its icon inset by three pixels.
class RecordSettingsButton : public juce::DrawableButton {
public:
    static constexpr int kInset = 3;

    explicit RecordSettingsButton(const juce::String& name)
        : juce::DrawableButton(name, juce::DrawableButton::ImageOnButtonBackground) {}

    juce::Rectangle<float> getImageBounds() const override;
};

}  // namespace plugincontent

}  // namespace cantelo
