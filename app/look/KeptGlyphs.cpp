/*
 * Keeps copies of the renderer's glyph edge tables with the filler calls that walking them gives,
 * and paints glyphs by replaying those calls. Of finds or makes the copy and checks it against the
 * renderer's cache; Draw then splits the position into whole pixels and 256ths, takes the walk for
 * that fraction from StepsAt and feeds it to a solid colour filler. Where the replay's conditions
 * do not hold, Draw hands the glyph to the cache instead.
 */
#include "app/look/KeptGlyphs.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/look/EdgeLines.h"

namespace cantelo {

namespace {

using ListRegion = juce::RenderingHelpers::ClipRegions<RendererSavedState>::RectangleListRegion;

// Past this many glyphs the store starts again; glyphs in use live on with their users.
constexpr size_t kMostKeptGlyphs = 512;
// Far enough right that the steps' 256ths stay exact in a float.
constexpr float kFurthestX = 32768.0f;

// One store a thread, so no lock is taken. A KeptGlyph fills in its walks without one too and must
// stay on its thread.
thread_local std::vector<std::shared_ptr<KeptGlyph>> store;
thread_local int replayed = 0;

// Writes down what an edge table's walk asks of its filler.
struct StepRecorder {
    // The full-coverage calls are written down as level 255, and width 0 marks a single pixel;
    // Draw tells the calls apart by these two values.
    std::vector<KeptGlyph::Step>& steps;
    int y = 0;

    void setEdgeTableYPos(int row) { y = row; }
    void handleEdgeTablePixel(int x, int level) { steps.push_back({y, x, 0, level}); }
    void handleEdgeTablePixelFull(int x) { steps.push_back({y, x, 0, EdgeLines::kFull}); }
    void handleEdgeTableLine(int x, int width, int level) { steps.push_back({y, x, width, level}); }
    void handleEdgeTableLineFull(int x, int width) { steps.push_back({y, x, width, EdgeLines::kFull}); }
};

}  // namespace

// With no source or no table in it, the table stays null and Draw paints nothing. For a table
// whose bounds start at x = -2 the shift is 3, which puts its left side at column 1.
KeptGlyph::KeptGlyph(const juce::Font& f, int glyphNumber, juce::ReferenceCountedObjectPtr<CachedGlyph> cached)
    : font(f), number(glyphNumber), source(std::move(cached)) {
    if (source == nullptr) return;
    snaps = source->snapToIntegerCoordinate;
    sourceTable = source->edgeTable.get();
    if (sourceTable != nullptr) {
        table = std::make_unique<juce::EdgeTable>(*sourceTable);
        shift = std::max(0, 1 - table->getMaximumBounds().getX());
    }
}

// The address alone is not enough: the cache can refill the same object with another glyph, so
// table, number and font are compared too. sourceTable is only compared here, never read through.
bool KeptGlyph::CopiesCached(const CachedGlyph* cached) const {
    return cached == source.get() && cached != nullptr && cached->edgeTable.get() == sourceTable &&
           cached->glyph == number && cached->font == font;
}

// Needs a table and steps within 0 to 255. Walks are kept for one multiplier at a time: another
// one drops them all, and with them the vector a previous call returned.
const std::vector<KeptGlyph::Step>& KeptGlyph::StepsAt(int steps, int multiplier, float amount) {
    if (multiplier != keptMultiplier) {
        for (auto& walk : walks) walk.reset();
        keptMultiplier = multiplier;
    }
    auto& walk = walks[static_cast<size_t>(steps)];
    if (walk == nullptr) {
        walk = std::make_unique<std::vector<Step>>();
        juce::EdgeTable moved(*table);
        moved.translate(static_cast<float>(steps + EdgeLines::kSteps * shift) / EdgeLines::kSteps, 0);
        if (multiplier != 0) moved.multiplyLevels(amount);
        StepRecorder recorder{*walk};
        moved.iterate(recorder);
    }
    return *walk;
}

namespace KeptGlyphs {

std::shared_ptr<KeptGlyph> Of(const juce::Font& font, int glyphNumber) {
    // The cache is asked on every call, since only its present glyph can show that the kept copy
    // is out of date.
    auto cached = RendererSavedState::GlyphCacheType::getInstance().findOrCreateGlyph(font, glyphNumber);
    for (auto& glyph : store)
        if (glyph->GetNumber() == glyphNumber && glyph->GetFont() == font) {
            if (!glyph->CopiesCached(cached.get())) glyph = std::make_shared<KeptGlyph>(font, glyphNumber, cached);
            return glyph;
        }
    if (store.size() >= kMostKeptGlyphs) store.clear();
    store.push_back(std::make_shared<KeptGlyph>(font, glyphNumber, std::move(cached)));
    return store.back();
}

// The steps of RendererSavedState::fillEdgeTable for the cache's glyph: its table moved to
// the position, its levels raised for a bright colour, cut to the clip (which holding the
// whole table leaves it as it is) and walked with the renderer's solid colour filler.
void Draw(RendererSavedState& state, KeptGlyph& glyph, juce::Point<float> at) {
    // Passes on the position as it was given, not the snapped one, because the cache does its own
    // snapping.
    const auto byTheCache = [&] {
        RendererSavedState::GlyphCacheType::getInstance().drawGlyph(state, glyph.GetFont(), glyph.GetNumber(), at);
    };
    if (state.clip == nullptr) return;
    const juce::EdgeTable* table = glyph.Table();
    if (table == nullptr) return;
    const auto format = state.image.getFormat();
    const auto* region = dynamic_cast<const ListRegion*>(state.clip.get());
    if (!state.fillType.isColour() || region == nullptr || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return byTheCache();
    juce::Point<float> pos = at;
    if (glyph.Snaps()) pos.x = std::floor(pos.x + 0.5f);
    // Written as a negated range so that a NaN, which fails both comparisons, also goes to the
    // cache.
    if (!(pos.x >= 0.0f && pos.x < kFurthestX) || !std::isfinite(pos.y)) return byTheCache();
    const int y = juce::roundToInt(pos.y);
    const juce::Rectangle<int> bounds =
        table->getMaximumBounds().translated(static_cast<int>(std::floor(pos.x)), y);
    if (bounds.getX() < 1 || !region->clip.containsRectangle(bounds)) return byTheCache();

    // For x = 10.25 this is 2624: the low eight bits, 64, choose the walk, and 2624 / 256 = 10 is
    // the whole-pixel move. With a shift of 3, moveX is 7, which takes the shift back out of the
    // recorded columns.
    const int steps = static_cast<int>(pos.x * 256.0f);
    const juce::Colour colour = state.fillType.colour;
    const float brightness = colour.getBrightness() - 0.5f;
    // Brightness 1 gives an amount of 1.8 and a multiplier of 460; brightness 0.5 or less gives 0,
    // which leaves the levels alone.
    const float amount = brightness > 0.0f ? 1.0f + 1.6f * brightness : 0.0f;
    const int multiplier = brightness > 0.0f ? std::max(1, static_cast<int>(amount * 256.0f)) : 0;
    const auto& walk = glyph.StepsAt(steps & (EdgeLines::kSteps - 1), multiplier, amount);
    const int moveX = steps / EdgeLines::kSteps - glyph.Shift();
    const juce::Image::BitmapData target(state.image, juce::Image::BitmapData::readWrite);
    EdgeLines::WithSolidFill(target, colour.getPixelARGB(), [&](auto& fill) {
        // No recorded row has this value, so the first step always sets the filler's line before a
        // pixel is written.
        int row = std::numeric_limits<int>::min();
        for (const KeptGlyph::Step& step : walk) {
            if (step.y != row) {
                row = step.y;
                fill.setEdgeTableYPos(row + y);
            }
            const int x = step.x + moveX;
            if (step.width > 0)
                fill.handleEdgeTableLine(x, step.width, step.level);
            else if (step.level >= EdgeLines::kFull)
                fill.handleEdgeTablePixelFull(x);
            else
                fill.handleEdgeTablePixel(x, step.level);
        }
    });
    ++replayed;
}

int ReplayedCount() {
    return replayed;
}

}  // namespace KeptGlyphs

}  // namespace cantelo
