#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/marks/RulerWalk.h"

namespace cantelo {

class Score;
class EventTrack;
struct MarkKindDescriptor;

// A read-only picture of one score's tempo, time-signature and key marks on a fixed
// scale (24 pixels a quarter note), for a scrolling viewport: a measure ruler with
// every measure numbered, the beat grid and one row of mark boxes per kind. It
// takes no clicks. The score is not owned and may be null.
class MusicalSymbolViewportContent : public juce::Component {
public:
    static constexpr int kPixelsPerQuarter = 24;
    static constexpr int kRulerHeight = 18;
    static constexpr int kRowHeight = 24;
    static constexpr int kHeight = kRulerHeight + 3 * kRowHeight;
    // The preview runs a half note beyond the song.
    static constexpr int kTailTicks = 1920;

    explicit MusicalSymbolViewportContent(const Score* score);

    // The width that shows a score ending at the clock.
    static int WidthForEndClock(int endClock);
    // Every beat of the score's grid up to its end, every measure numbered.
    static std::vector<RulerWalk::Beat> Beats(const Score& score);

    void paint(juce::Graphics& g) override;

private:
    void PaintGrid(juce::Graphics& g);
    void PaintMarkRow(juce::Graphics& g, const EventTrack& track, const MarkKindDescriptor& kind, int rowTop);

    const Score* score;
};

}  // namespace cantelo
