/*
 * Paints a score's tempo, time-signature and key marks under a numbered measure ruler. The
 * constructor sets the size once from the score's end clock, while each paint reads the tracks
 * afresh, so the score must outlive the component. Painting goes from back to front: background,
 * beat grid, row outlines, then mark boxes, which therefore cover the grid lines behind them. Grid
 * and boxes take their x from the same clock conversion, which keeps a mark aligned with its beat.
 */
#include "app/marks/MusicalSymbolViewportContent.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/KeyTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MarkKindDescriptor.h"
#include "app/marks/RulerWalk.h"

namespace cantelo {

namespace {

constexpr int kTicksPerQuarter = TickTime::kTicksPerQuarterNote;
constexpr float kTickShare = 0.3f;
constexpr float kNumberInset = 5.0f;
constexpr float kBoxWidth = 38.0f;
constexpr float kBoxHeight = 18.0f;
constexpr float kBoxInset = 3.0f;
constexpr float kBoxCorner = 3.0f;

// The double keeps fractions of a quarter: a clock half a quarter in lands at 12 pixels.
double ClockToX(double clock) {
    return clock * MusicalSymbolViewportContent::kPixelsPerQuarter / kTicksPerQuarter;
}

// Shared by the drawing and the measuring of measure numbers; if the two used different fonts, the
// number's rectangle would no longer fit its text.
juce::Font PreviewFont() {
    return juce::Font("Arial", 15.0f, juce::Font::plain);
}

// The preview's end: one half note beyond the song, kept inside int.
int PreviewEnd(int endClock) {
    const juce::int64 end = static_cast<juce::int64>(endClock) + MusicalSymbolViewportContent::kTailTicks;
    return static_cast<int>(std::min<juce::int64>(end, std::numeric_limits<int>::max()));
}

}  // namespace

// With a null score the size stays zero and paint fills only the background.
MusicalSymbolViewportContent::MusicalSymbolViewportContent(const Score* scoreIn) : score(scoreIn) {
    setInterceptsMouseClicks(false, false);
    if (score != nullptr) setSize(WidthForEndClock(score->GetEndClock()), kHeight);
}

int MusicalSymbolViewportContent::WidthForEndClock(int endClock) {
    const juce::int64 end = static_cast<juce::int64>(endClock) + kTailTicks;
    if (end < 0) return 0;
    // Dividing first drops a started quarter: an end, tail included, at two and a half quarters
    // gives 48 pixels, not 60.
    const juce::int64 width = end / kTicksPerQuarter * kPixelsPerQuarter;
    return static_cast<int>(std::min<juce::int64>(width, std::numeric_limits<int>::max()));
}

void MusicalSymbolViewportContent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::FrameBackground));
    if (score == nullptr) return;
    g.setFont(PreviewFont());
    PaintGrid(g);

    g.setColour(findColour(LookAndFeel_NW::Outline));
    for (const int y : {kRulerHeight, kRulerHeight + kRowHeight, kRulerHeight + 2 * kRowHeight, kHeight})
        g.fillRect(juce::Rectangle<float>(0.0f, y - 0.5f, static_cast<float>(getWidth()), 1.0f));

    // The score must hold all three tracks, since they are dereferenced without a test.
    PaintMarkRow(g, *score->tempoTrack, MarkKindDescriptor::Tempo(), kRulerHeight);
    PaintMarkRow(g, *score->timeSignatureTrack, MarkKindDescriptor::TimeSignature(), kRulerHeight + kRowHeight);
    PaintMarkRow(g, *score->keyTrack, MarkKindDescriptor::Key(), kRulerHeight + 2 * kRowHeight);
}

std::vector<RulerWalk::Beat> MusicalSymbolViewportContent::Beats(const Score& score) {
    std::vector<RulerWalk::Signature> signatures;
    for (const auto& event : score.timeSignatureTrack->tree)
        signatures.push_back({static_cast<int>(event[ScoreIds::Clock]), static_cast<int>(event[ScoreIds::Beats]),
                              static_cast<int>(event[ScoreIds::BeatType])});
    TickAxis axis;
    axis.first = 0;
    axis.last = PreviewEnd(score.GetEndClock());
    // The width comes from the same scale as the painting, so the walk sees the density of beats
    // that is drawn.
    axis.width = ClockToX(axis.last);
    return RulerWalk::Walk(signatures, axis, {});
}

void MusicalSymbolViewportContent::PaintGrid(juce::Graphics& g) {
    const juce::Rectangle<int> clip = g.getClipBounds();
    const float rowTops[] = {kRulerHeight, kRulerHeight + kRowHeight, kRulerHeight + 2 * kRowHeight};
    for (const auto& beat : Beats(*score)) {
        const float x = static_cast<float>(ClockToX(beat.clock));
        // A measure number stands to the right of its line, so a line up to 100 pixels left of the
        // clip is still painted; otherwise a partial repaint could cut its number off.
        if (x < clip.getX() - 100.0f || x > clip.getRight() + 1.0f) continue;
        if (beat.startsMeasure) {
            g.setColour(findColour(LookAndFeel_NW::GridLine));
            g.fillRect(juce::Rectangle<float>(x - 0.5f, 0.0f, 1.0f, static_cast<float>(getHeight())));
            const juce::String number(beat.measure);
            g.setColour(findColour(juce::Label::textColourId));
            g.drawText(number,
                       juce::Rectangle<float>(x + kNumberInset, 0.0f,
                                              static_cast<float>(PreviewFont().getStringWidth(number)), kRulerHeight),
                       juce::Justification::centredLeft, false);
        } else {
            g.setColour(findColour(LookAndFeel_NW::Outline));
            // Ticks for beats inside a measure fill the bottom 30 percent of their band: in the 18
            // pixel ruler they start at 12.6 and are 5.4 long.
            g.fillRect(juce::Rectangle<float>(x - 0.5f, kRulerHeight * (1.0f - kTickShare), 1.0f,
                                              kRulerHeight * kTickShare));
            for (const float top : rowTops)
                g.fillRect(juce::Rectangle<float>(x - 0.5f, top + kRowHeight * (1.0f - kTickShare), 1.0f,
                                                  kRowHeight * kTickShare));
        }
    }
}

void MusicalSymbolViewportContent::PaintMarkRow(juce::Graphics& g, const EventTrack& track,
                                                const MarkKindDescriptor& kind, int rowTop) {
    const juce::Rectangle<int> clip = g.getClipBounds();
    for (const auto& event : track.tree) {
        const float x = static_cast<float>(ClockToX(static_cast<int>(event[ScoreIds::Clock])));
        // The box spans x + 1 to x + 39, so it is skipped only when that right edge lies left of
        // the clip or x lies beyond it.
        if (x + kBoxWidth + 1.0f < clip.getX() || x > clip.getRight()) continue;
        g.setColour(findColour(LookAndFeel_NW::ButtonBackground));
        // The width is fixed whatever the label, so close marks overlap and the later one in the
        // track lies on top: a quarter apart, the second box covers the last 14 pixels of the
        // first.
        g.fillRoundedRectangle(x + 1.0f, rowTop + kBoxInset, kBoxWidth, kBoxHeight, kBoxCorner);
        g.setColour(findColour(juce::Label::textColourId));
        const auto textArea = juce::Rectangle<float>(x + 2.0f, rowTop + kBoxInset, kBoxWidth - 2.0f, kBoxHeight)
                                  .toNearestInt();
        g.drawFittedText(kind.label(event), textArea, juce::Justification::centredLeft, 1);
    }
}

}  // namespace cantelo
