#include "app/pianoroll/TextLineSetter.h"

#include <utility>

namespace cantelo {

TextLineSetter::TextLineSetter(juce::Font f, bool useShortcuts) : font(std::move(f)), shortcuts(useShortcuts) {}

const TextLineSetter::Line& TextLineSetter::LineOf(const juce::String& text) {
    const auto found = lines.find(text);
    if (found != lines.end()) return found->second;
    Line line;
    line.glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    font.getGlyphPositions(text, glyphNumbers, offsets);
    for (int i = 1; i < offsets.size(); ++i) line.ends.push_back(offsets[i]);
    return lines.emplace(text, std::move(line)).first->second;
}

void TextLineSetter::Draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                          juce::Justification justification) {
    g.setFont(font);
    if (!shortcuts) {
        g.drawText(text, area, justification, false);
        return;
    }
    if (text.isEmpty() || !g.clipRegionIntersects(area.getSmallestIntegerContainer())) return;
    const Line& line = LineOf(text);
    // The glyphs kept are those before the first that ends past the width plus a pixel,
    // the test GlyphArrangement::addCurtailedLineOfText makes.
    const float limit = area.getWidth() + 1.0f;
    int fitting = 0;
    while (fitting < static_cast<int>(line.ends.size()) && line.ends[static_cast<size_t>(fitting)] <= limit) ++fitting;
    if (fitting == 0) return;
    juce::GlyphArrangement placed = line.glyphs;
    if (fitting < placed.getNumGlyphs()) placed.removeRangeOfGlyphs(fitting, -1);
    placed.justifyGlyphs(0, placed.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         justification);
    placed.draw(g);
}

}  // namespace cantelo
