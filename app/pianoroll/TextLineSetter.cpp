/*
 * Lays each text out once and draws it from that stored layout. With shortcuts on, Draw fetches
 * the line, counts the glyphs that fit, reduces the justification to a single offset and hands
 * both to DrawGlyphs, which draws into the software renderer's state directly or falls back to a
 * moved copy of the arrangement. Lines are stored by text alone, which holds because the font is
 * set once at construction. The scaled font and the kept glyphs depend on the transform, so they
 * are renewed when its scale changes.
 */
#include "app/pianoroll/TextLineSetter.h"

#include "app/look/KeptGlyphs.h"
#include "app/look/SoftwareRendererState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cantelo {

TextLineSetter::TextLineSetter(juce::Font f, bool useShortcuts) : font(std::move(f)), shortcuts(useShortcuts) {}

// The returned reference stays valid while further lines are added, since unordered_map does not
// move its elements when it grows.
TextLineSetter::Line& TextLineSetter::LineOf(const juce::String& text) {
    const auto found = lines.find(text);
    if (found != lines.end()) return found->second;
    Line line;
    line.glyphs.addLineOfText(font, text, 0.0f, 0.0f);
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    font.getGlyphPositions(text, glyphNumbers, offsets);
    // The first offset is where the first glyph starts, so offset i is where glyph i - 1 ends.
    for (int i = 1; i < offsets.size(); ++i) line.ends.push_back(offsets[i]);
    line.numbers.assign(glyphNumbers.begin(), glyphNumbers.end());
    return lines.emplace(text, std::move(line)).first->second;
}

void TextLineSetter::Draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                          juce::Justification justification) {
    // DrawGlyphs takes its direct path only if the renderer's font equals this one, so it has to
    // be set before.
    g.setFont(font);
    if (!shortcuts) {
        g.drawText(text, area, justification, false);
        return;
    }
    if (text.isEmpty()) return;
    Line& line = LineOf(text);
    // The glyphs kept are those before the first that ends past the width plus a pixel,
    // the test GlyphArrangement::addCurtailedLineOfText makes. A box too narrow for the
    // first (a lyric's in a zoomed-out roll) draws nothing wherever the clip lies, and is
    // done with before the clip is asked.
    const float limit = area.getWidth() + 1.0f;
    int fitting = 0;
    while (fitting < static_cast<int>(line.ends.size()) && line.ends[static_cast<size_t>(fitting)] <= limit) ++fitting;
    // The ends and the arrangement come from separate layout calls; the smaller count is a valid
    // range in both.
    const int count = std::min(fitting, line.glyphs.getNumGlyphs());
    if (count == 0 || !g.clipRegionIntersects(area.getSmallestIntegerContainer())) return;
    if (justification.testFlags(juce::Justification::horizontallyJustified)) {
        // Full justification changes the gaps between glyphs, which one offset cannot express. It
        // works on a copy so that the stored line keeps its original positions.
        juce::GlyphArrangement placed = line.glyphs;
        if (count < placed.getNumGlyphs()) placed.removeRangeOfGlyphs(count, -1);
        placed.justifyGlyphs(0, count, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
        placed.draw(g);
        return;
    }
    // Where GlyphArrangement::justifyGlyphs moves the kept glyphs, worked out as it does.
    const bool withWhitespace = !justification.testFlags(juce::Justification::horizontallyCentred);
    // The box depends only on these two values, as the stored glyphs never move; the position and
    // size of the area come in below.
    if (line.boxCount != count || line.boxWhitespace != withWhitespace) {
        line.box = line.glyphs.getBoundingBox(0, count, withWhitespace);
        line.boxCount = count;
        line.boxWhitespace = withWhitespace;
    }
    const juce::Rectangle<float> bounds = line.box;
    float deltaX = area.getX(), deltaY = area.getY();
    // With an area at x = 100, 50 wide, and a box at 0, 30 wide, deltaX becomes 100 + 10 = 110.
    if (justification.testFlags(juce::Justification::horizontallyCentred))
        deltaX += (area.getWidth() - bounds.getWidth()) * 0.5f - bounds.getX();
    else if (justification.testFlags(juce::Justification::right))
        deltaX += area.getWidth() - bounds.getRight();
    else
        deltaX -= bounds.getX();
    // Glyphs are laid out on baseline 0, so the box top is usually negative. An area at y = 40, 20
    // high, and a box from -12, 16 high, centre to 40 + 2 + 12 = 54, the baseline.
    if (justification.testFlags(juce::Justification::top))
        deltaY -= bounds.getY();
    else if (justification.testFlags(juce::Justification::bottom))
        deltaY += area.getHeight() - bounds.getBottom();
    else
        deltaY += (area.getHeight() - bounds.getHeight()) * 0.5f - bounds.getY();
    DrawGlyphs(g, line, count, {deltaX, deltaY});
}

void TextLineSetter::DrawGlyphs(juce::Graphics& g, const Line& line, int count, juce::Point<float> delta) {
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    // The loop below handles only translation and scaling, draws no underline and needs a number
    // for each glyph; other cases go through the arrangement.
    if (state == nullptr || state->transform.isRotated || state->font.isUnderlined() || !(state->font == font) ||
        static_cast<int>(line.numbers.size()) < count) {
        juce::GlyphArrangement placed = line.glyphs;
        if (count < placed.getNumGlyphs()) placed.removeRangeOfGlyphs(count, -1);
        placed.moveRangeOfGlyphs(0, count, delta.x, delta.y);
        placed.draw(g);
        return;
    }
    if (state->clip == nullptr) return;
    auto& cache = RendererSavedState::GlyphCacheType::getInstance();
    const auto& transform = state->transform;
    if (!transform.isOnlyTranslated) {
        const float scaleX = transform.complexTransform.mat00, scaleY = transform.complexTransform.mat11;
        // The font is rebuilt only when a scale differs from the last one used. At 1.5 both ways a
        // height of 20 becomes 30, and the horizontal scale is left alone.
        if (scaleX != scaledX || scaleY != scaledY) {
            // The renderer's own scaled font for a glyph drawn under this transform.
            scaledFont = state->font;
            scaledFont.setHeight(state->font.getHeight() * scaleY);
            const float xScale = scaleX / scaleY;
            if (std::abs(xScale - 1.0f) > 0.01f) scaledFont.setHorizontalScale(xScale);
            scaledX = scaleX;
            scaledY = scaleY;
            // Glyphs kept unscaled do not depend on scaledFont, so a new scale leaves them valid.
            if (keptMode == kKeptScaled) kept.clear();
        }
    }
    const int mode = transform.isOnlyTranslated ? kKeptUnscaled : kKeptScaled;
    // Kept glyphs are keyed by number alone, so the map may hold glyphs of one font only. This
    // runs even with keepGlyphs off, so switching it on again finds no stale entries.
    if (mode != keptMode) {
        kept.clear();
        keptMode = mode;
    }
    const juce::Font& used = transform.isOnlyTranslated ? state->font : scaledFont;
    for (int i = 0; i < count; ++i) {
        const juce::PositionedGlyph& glyph = line.glyphs.begin()[i];
        if (glyph.isWhitespace()) continue;
        const juce::Point<float> at(glyph.getLeft() + delta.x, glyph.getBaselineY() + delta.y);
        const int number = line.numbers[static_cast<size_t>(i)];
        // The font already carries the scale, so only the position still has to be taken to target
        // pixels.
        const juce::Point<float> onTarget =
            transform.isOnlyTranslated ? at + transform.offset.toFloat() : transform.transformed(at);
        if (!keepGlyphs) {
            cache.drawGlyph(*state, used, number, onTarget);
            continue;
        }
        auto& keptGlyph = kept[number];
        // A number seen for the first time gets a null entry from the lookup, filled here and
        // reused by later lines.
        if (keptGlyph == nullptr) keptGlyph = KeptGlyphs::Of(used, number);
        KeptGlyphs::Draw(*state, *keptGlyph, onTarget);
    }
}

}  // namespace cantelo
