#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>
#include <vector>

namespace cantelo {

// Sets single lines of text in one font as Graphics::drawText does (no ellipsis), with the
// same pixels. Graphics looks every line up in a process-wide cache of 128 laid-out lines,
// comparing fonts on the way; a roll drawing thousands of lines misses it every time. Here
// each distinct text is laid out once for the life of the setter, and a line in a box too
// narrow for its first glyph costs nothing further.
class TextLineSetter {
public:
    // Off (`shortcuts` false) draws through Graphics::drawText.
    explicit TextLineSetter(juce::Font font, bool shortcuts = true);

    // Sets the Graphics' font to this setter's, then draws the glyphs of `text` that fit
    // the width of `area` (a glyph fits while it ends at most a pixel past the width).
    void Draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              juce::Justification justification);

private:
    struct Line {
        juce::GlyphArrangement glyphs;  // all of them, from x = 0
        std::vector<float> ends;        // where each glyph ends, as the fitting test reads it
    };
    const Line& LineOf(const juce::String& text);

    juce::Font font;
    bool shortcuts;
    std::unordered_map<juce::String, Line> lines;
};

}  // namespace cantelo
