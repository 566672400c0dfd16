#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <memory>
#include <vector>

#include "app/look/SoftwareRendererState.h"

namespace cantelo {

// Glyphs drawn as the software renderer's glyph cache draws them, to the last bit, for
// text set thousands of times a frame. The cache looks a glyph up comparing fonts, copies
// its edge table onto the heap, moves it, cuts it to the clip and walks it for every glyph
// drawn. Here a glyph's table is copied once, and what walking it gives at each of the 256
// sub-pixel steps it can be placed at is kept and replayed, moved by whole pixels. A glyph
// whose clip does not hold its whole table, or that lies against the target's left edge,
// goes to the cache as before. One store per thread, dropped whole when it grows too big.
class KeptGlyph;

namespace KeptGlyphs {

// The kept glyph of the renderer's cache for font and number: made on first use, and made
// again whenever the cache's own glyph is no longer the one it was copied from.
std::shared_ptr<KeptGlyph> Of(const juce::Font& font, int glyphNumber);

// Draws what GlyphCache::drawGlyph(state, font, number, at) draws, the glyph being Of(font,
// number); falls back to the cache where it cannot promise the same pixels.
void Draw(RendererSavedState& state, KeptGlyph& glyph, juce::Point<float> at);

// How many glyphs were replayed rather than drawn by the cache (for tests).
int ReplayedCount();

}  // namespace KeptGlyphs

class KeptGlyph {
public:
    using CachedGlyph = juce::RenderingHelpers::CachedGlyphEdgeTable<RendererSavedState>;

    // A copy of the cache's glyph (the cache's answer for font and number).
    KeptGlyph(const juce::Font& font, int glyphNumber, juce::ReferenceCountedObjectPtr<CachedGlyph> cached);

    // Whether this is a copy of what the cache holds for the glyph now: the cache makes a
    // glyph again when it reuses its slot or is cleared (as when typefaces change).
    bool CopiesCached(const CachedGlyph* cached) const;

    const juce::Font& GetFont() const { return font; }
    int GetNumber() const { return number; }

    // One call of the walk an edge table makes of its filler.
    struct Step {
        int y;
        int x;
        int width;  // 0 for one pixel
        int level;
    };

    // The cache's table of the glyph (nullptr: the glyph draws nothing) and whether the
    // cache snaps the glyph to whole pixels.
    const juce::EdgeTable* Table() const { return table.get(); }
    bool Snaps() const { return snaps; }
    // The walk of the table moved by `steps` 256ths of a pixel plus Shift() whole pixels,
    // its levels multiplied by `amount` as the renderer does for bright colours
    // (`multiplier` being that amount in 256ths, 0 for none).
    const std::vector<Step>& StepsAt(int steps, int multiplier, float amount);
    // The whole pixels every kept walk is moved by, so that each of its steps lies right
    // of the target's first column (a walk divides positions by truncation).
    int Shift() const { return shift; }

private:
    juce::Font font;
    int number;
    // Held so that the cache's glyph, and so its address, outlives this copy.
    juce::ReferenceCountedObjectPtr<CachedGlyph> source;
    const juce::EdgeTable* sourceTable = nullptr;
    std::unique_ptr<juce::EdgeTable> table;
    bool snaps = false;
    int shift = 0;
    int keptMultiplier = -1;
    std::array<std::unique_ptr<std::vector<Step>>, 256> walks;
};

}  // namespace cantelo
