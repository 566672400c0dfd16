#pragma once

#include "app/marks/MarkPropertyContent.h"

namespace cantelo {

// The tempo of one tempo mark on a slider from 20 to 400 BPM, with the voice's
// recommended range under the heading. A tempo outside that range is taken and
// the status bar advises the range.
class TempoPropertyContent : public MarkPropertyContent {
public:
    // Drags snap to whole BPM; typed values keep their decimals.
    class TempoSlider : public juce::Slider {
    public:
        explicit TempoSlider(juce::Range<int> recommendedRange) : recommendedRange(recommendedRange) {}
        double snapValue(double attemptedValue, DragMode dragMode) override;
        juce::Range<int> recommendedRange;
    };

    TempoPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index,
                         juce::Range<int> recommendedRange);

    TempoSlider& GetSlider() { return slider; }
    juce::String GetRecommendedRangeText() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void CommitTempo();

    TempoSlider slider;
    SliderGestureCommit gesture;
};

}  // namespace cantelo
