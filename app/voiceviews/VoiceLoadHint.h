#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace cantelo {

// The voice box's hint: a bubble beside the box whose text is laid out wide enough to
// stay a few lines tall, placed so that all of it lies inside the window it is shown in
// (a box at the window's top edge gets its bubble moved down, not cut off). It goes at
// the next click.
class VoiceLoadHint : public juce::BubbleMessageComponent {
public:
    explicit VoiceLoadHint(int fadeOutMs);

    // Shows the text beside the target, which lies in the same window as this bubble.
    void ShowBeside(juce::Component& target, const juce::AttributedString& text);

    void getContentSize(int& w, int& h) override;
    void paintContent(juce::Graphics& g, int w, int h) override;

private:
    juce::TextLayout layout;
};

}  // namespace cantelo
