#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace cantelo {

class KeptGlyph;

// Sets single lines of text in one font as Graphics::drawText does (no ellipsis), with the
// same pixels. Graphics looks every line up in a process-wide cache of 128 laid-out lines,
// comparing fonts on the way; a roll drawing thousands of lines misses it every time. Here
// each distinct text is laid out once for the life of the setter, and a line in a box too
// narrow for its first glyph costs nothing further.
class TextLineSetter {
public:
    // Off (`shortcuts` false) draws through Graphics::drawText.
    explicit TextLineSetter(juce::Font font, bool shortcuts = true);

    // Off, the glyphs go through the renderer's glyph cache one by one rather than being
    // replayed from kept glyphs (see KeptGlyphs); on by default.
    void SetKeptGlyphs(bool on) { keepGlyphs = on; }

    // Sets the Graphics' font to this setter's, then draws the glyphs of `text` that fit
    // the width of `area` (a glyph fits while it ends at most a pixel past the width).
    void Draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              juce::Justification justification);

private:
    struct Line {
        juce::GlyphArrangement glyphs;  // all of them, from x = 0
        std::vector<float> ends;        // where each glyph ends, as the fitting test reads it
        std::vector<int> numbers;       // each glyph's number in the font
        // The bounds of the first boxCount glyphs (with their whitespace or not), as the
        // arrangement gives them, for the count and choice last drawn: a roll draws the same
        // text in the same width thousands of times a paint.
        int boxCount = -1;
        bool boxWhitespace = false;
        juce::Rectangle<float> box;
    };
    Line& LineOf(const juce::String& text);
    // Draws the first `count` glyphs of a line moved by delta as GlyphArrangement::draw draws
    // them, without copying the arrangement, through the renderer's glyph cache directly: on
    // a scaled screen the renderer makes a scaled copy of the font for every glyph, where one
    // copy serves every glyph of this setter.
    void DrawGlyphs(juce::Graphics& g, const Line& line, int count, juce::Point<float> delta);

    juce::Font font;
    bool shortcuts;
    juce::Font scaledFont;
    float scaledX = 0.0f, scaledY = 0.0f;  // the scales scaledFont was made for, none yet
    std::unordered_map<juce::String, Line> lines;
    // The kept glyphs of the font last drawn with (this one or scaledFont), by number.
    static constexpr int kKeptUnscaled = 0, kKeptScaled = 1;
    bool keepGlyphs = true;
    int keptMode = -1;
    std::unordered_map<int, std::shared_ptr<KeptGlyph>> kept;
};

}  // namespace cantelo
