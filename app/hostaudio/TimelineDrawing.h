#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace cantelo {

class TempoTrack;
class TimeSignatureTrack;

// The track view's drawings over the host's tempo and time-signature marks, in the
// graphics' current colour and font, with the seconds from start to end spread over
// the area's width from x 0 (the area's own x is never added).
class TimelineDrawing {
public:
    // The marks outlive the drawing.
    TimelineDrawing(const TempoTrack& tempo, const TimeSignatureTrack& timeSignatures);

    // Bar numbers with bar, beat and sixteenth lines (the ruler's style), or bar and
    // beat lines (the background's), measured from the area's top.
    void DrawBarGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end,
                     bool backgroundStyle) const;
    // A song's notes one pixel high, note 103 at y 0 and each note one hundredth of the
    // height lower.
    void DrawSongNotes(const juce::ValueTree& notes, juce::Graphics& g, juce::Rectangle<int> area, double start,
                       double end) const;

private:
    const TempoTrack& tempoTrack;
    const TimeSignatureTrack& timeSignatureTrack;
};

}  // namespace cantelo
