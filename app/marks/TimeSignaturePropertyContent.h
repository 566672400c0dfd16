#pragma once

#include "app/marks/MarkPropertyContent.h"

namespace cantelo {

// The beats of one time-signature mark on a slider with buttons, a fraction bar
// and its beat type in a list. Each slider gesture and each choice is one edit.
class TimeSignaturePropertyContent : public MarkPropertyContent {
public:
    TimeSignaturePropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index);

    juce::Slider& GetBeatsSlider() { return beats; }
    juce::Label& GetFractionBar() { return fractionBar; }
    juce::ComboBox& GetBeatTypeBox() { return beatType; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void CommitBeats();
    void CommitBeatType();
    void SetAccessibleTitles();

    juce::Slider beats;
    SliderGestureCommit gesture;
    juce::Label fractionBar;
    juce::ComboBox beatType;
};

}  // namespace cantelo
