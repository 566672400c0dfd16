/*
 * Draws the ruler and grid from beats that are already placed, and keeps no state between calls.
 * Each beat first gets either a bar line with an optional number or short ticks, and then the
 * letters of its hidden marks. The number's width decides where the letters start, so it has to be
 * handled before them.
 */
#include "app/marks/RulerPainter.h"

#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MarkStripLayout.h"

namespace cantelo {

namespace RulerPainter {

namespace {

constexpr float kTickShare = 0.3f;
constexpr float kTextInset = 5.0f;
constexpr float kDotSize = 5.0f;

juce::Font NumberFont() {
    return juce::Font("Arial", 15.0f, juce::Font::plain);
}

juce::Font MarkerFont() {
    return juce::Font("Arial", 13.0f, juce::Font::bold);
}

// Uses the colour the caller has set on g. Each tick is 1 pixel wide, centred on x, and fills the
// lowest 30 percent of its row: in a row 20 high it runs from 14 to 20.
void PaintBeatTicks(juce::Graphics& g, float x, const Rows& rows) {
    const float ruler = static_cast<float>(MarkStripLayout::kRulerHeight);
    const float lane = static_cast<float>(MarkStripLayout::kLaneHeight);
    FillRectDirect(g, juce::Rectangle<float>(x - 0.5f, ruler * (1.0f - kTickShare), 1.0f, ruler * kTickShare));
    for (const int top : rows.laneTops)
        FillRectDirect(g, juce::Rectangle<float>(x - 0.5f, top + lane * (1.0f - kTickShare), 1.0f, lane * kTickShare));
}

}  // namespace

void Paint(juce::Graphics& g, const juce::LookAndFeel& look, const std::vector<RulerWalk::Beat>& beats,
           const Rows& rows) {
    const int ruler = MarkStripLayout::kRulerHeight;
    for (const auto& beat : beats) {
        const float x = static_cast<float>(rows.left + beat.x);
        float textStart = x + kTextInset;
        if (beat.startsMeasure) {
            g.setColour(look.findColour(LookAndFeel_NW::GridLine));
            FillRectDirect(g, juce::Rectangle<float>(x - 0.5f, 0.0f, 1.0f, static_cast<float>(rows.height)));
            if (beat.showsNumber) {
                const juce::String number(beat.measure);
                const int width = NumberFont().getStringWidth(number);
                g.setColour(look.findColour(juce::Label::textColourId));
                g.setFont(NumberFont());
                g.drawText(number,
                           juce::Rectangle<float>(x + kTextInset, 2.0f, static_cast<float>(width), ruler - 4.0f),
                           juce::Justification::bottomLeft, false);
                // The letters follow the number with an inset on both sides of it: a number 20
                // wide moves their start to x + 30.
                textStart = x + kTextInset + width + kTextInset;
            }
        } else {
            g.setColour(look.findColour(LookAndFeel_NW::Outline));
            PaintBeatTicks(g, x, rows);
        }
        if (beat.hiddenMarks.isEmpty()) continue;
        g.setColour(look.findColour(LookAndFeel_NW::Accent));
        const float textWidth = static_cast<float>(MarkerFont().getStringWidth(beat.hiddenMarks));
        // Letters must end inside their own beat, or they would run into the next one. A beat 40
        // wide without a number has room for 35 pixels of text.
        if (textStart + textWidth <= x + static_cast<float>(beat.width)) {
            g.setFont(MarkerFont());
            g.drawText(beat.hiddenMarks, juce::Rectangle<float>(textStart, 0.0f, textWidth + 1.0f, ruler),
                       juce::Justification::centredLeft, false);
        } else {
            // Taking the inset off again puts the dot's left edge at the beat's x, or directly at
            // the end of the number where one is drawn.
            g.fillEllipse(textStart - kTextInset, (ruler - kDotSize) / 2.0f, kDotSize, kDotSize);
        }
    }
}

}  // namespace RulerPainter

}  // namespace cantelo
