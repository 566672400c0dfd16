#include <gtest/gtest.h>

#include "app/look/KeptGlyphs.h"
#include "app/look/tests/RendererComparison.h"

#include <cmath>
#include <vector>

namespace cantelo {

namespace {

using namespace juce;

constexpr int kGlyphTargetWidth = 180;
constexpr int kGlyphTargetHeight = 120;

struct PlacedGlyph {
    int number;
    Point<float> at;  // in the user's units
};

// Glyphs of a line of text (dots, kana, Latin letters) strewn at fractional positions over
// and past the target, so that some meet the target's left edge and the clip's sides.
std::vector<PlacedGlyph> SomeGlyphs(const Font& font, Random& random) {
    Array<int> numbers;
    Array<float> offsets;
    font.getGlyphPositions(String::fromUTF8("...\xe3\x81\x95\xe3\x81\x8f" "aWg@"), numbers, offsets);
    std::vector<PlacedGlyph> glyphs;
    for (int i = 0; i < 400; ++i)
        glyphs.push_back({numbers[random.nextInt(numbers.size())],
                          {-12.0f + random.nextFloat() * 200.0f, -5.0f + random.nextFloat() * 140.0f}});
    return glyphs;
}

// The font and position the renderer draws a glyph with under the context's transform,
// as its own glyph drawing works them out.
Font FontOnTarget(const RendererSavedState& state) {
    Font font(state.font);
    if (state.transform.isOnlyTranslated) return font;
    font.setHeight(state.font.getHeight() * state.transform.complexTransform.mat11);
    const float xScale = state.transform.complexTransform.mat00 / state.transform.complexTransform.mat11;
    if (std::abs(xScale - 1.0f) > 0.01f) font.setHorizontalScale(xScale);
    return font;
}

Point<float> PositionOnTarget(const RendererSavedState& state, Point<float> at) {
    return state.transform.isOnlyTranslated ? at + state.transform.offset.toFloat() : state.transform.transformed(at);
}

}  // namespace

// Replayed glyphs give the renderer's own glyph pixels to the bit: on noise, ARGB and RGB,
// at 1x, 1.5x, 2x and 3x, with clips that cut glyphs, an L-shaped clip, in dark and bright
// (whose levels the renderer raises), opaque and translucent colours.
TEST(KeptGlyphs, ReplayedGlyphsGiveTheGlyphCachesOwnPixels) {
    RectangleList<int> lShaped(Rectangle<int>(0, 0, 120, 40));
    lShaped.add(Rectangle<int>(0, 40, 50, 60));
    const std::vector<RendererComparison::Setting> settings = {
        {"ARGB at 1x", Image::ARGB, 1.0f, {0, 0}, {}},
        {"RGB at 2x, moved origin", Image::RGB, 2.0f, {7, 3}, {}},
        {"ARGB at 1.5x, a clip cutting glyphs", Image::ARGB, 1.5f, {2, 1}, RendererComparison::ClipOf({{23, 17, 61, 43}})},
        {"RGB at 3x, L-shaped clip", Image::RGB, 3.0f, {1, 2}, lShaped},
        {"ARGB at 2x", Image::ARGB, 2.0f, {0, 0}, {}},
    };
    const Colour colours[] = {Colour(0xff000000), Colour(0xffffffff), Colour(0x90e0e0f0), Colour(0xc0203040)};
    const float heights[] = {15.0f, 16.0f, 22.5f};
    Random random(9802);
    const int replayedBefore = KeptGlyphs::ReplayedCount();
    for (const auto& setting : settings)
        for (const Colour colour : colours)
            for (const float height : heights) {
                const Font font(Font::getDefaultSansSerifFontName(), height, Font::plain);
                const std::vector<PlacedGlyph> glyphs = SomeGlyphs(font, random);
                const Image noise =
                    RendererComparison::NoiseImage(setting.format, kGlyphTargetWidth, kGlyphTargetHeight, random);
                const auto prepare = [&](Graphics& g) {
                    RendererComparison::Prepare(g, setting);
                    g.setFont(font);
                    g.setColour(colour);
                };
                const int apart = RendererComparison::PixelsDrawnApart(
                    noise, prepare,
                    [&](Graphics& g) {
                        for (const auto& glyph : glyphs)
                            g.getInternalContext().drawGlyph(glyph.number, AffineTransform::translation(glyph.at));
                    },
                    [&](Graphics& g) {
                        RendererSavedState* state = SoftwareRendererStateOf(g);
                        ASSERT_NE(state, nullptr);
                        const Font onTarget = FontOnTarget(*state);
                        for (const auto& glyph : glyphs)
                            KeptGlyphs::Draw(*state, *KeptGlyphs::Of(onTarget, glyph.number),
                                             PositionOnTarget(*state, glyph.at));
                    });
                EXPECT_EQ(apart, 0) << setting.what << ", colour " << colour.toDisplayString(true) << ", height "
                                    << height;
            }
    // Thousands of glyphs were replayed (the others lay against an edge or across the clip).
    EXPECT_GT(KeptGlyphs::ReplayedCount() - replayedBefore, 4000);
}

// A glyph kept for one font is not handed out for another.
TEST(KeptGlyphs, EachFontAndGlyphHasItsOwnKeptGlyph) {
    const Font small(Font::getDefaultSansSerifFontName(), 15.0f, Font::plain);
    const Font large(Font::getDefaultSansSerifFontName(), 30.0f, Font::plain);
    Array<int> numbers;
    Array<float> offsets;
    small.getGlyphPositions("ab", numbers, offsets);
    ASSERT_GE(numbers.size(), 2);
    const auto a = KeptGlyphs::Of(small, numbers[0]);
    EXPECT_EQ(KeptGlyphs::Of(small, numbers[0]), a);
    EXPECT_NE(KeptGlyphs::Of(large, numbers[0]), a);
    EXPECT_NE(KeptGlyphs::Of(small, numbers[1]), a);
    EXPECT_TRUE(KeptGlyphs::Of(large, numbers[0])->GetFont() == large);
}

}  // namespace cantelo

namespace cantelo {

// Once the renderer's glyph cache is cleared (as when typefaces change), a glyph is copied
// again from what the cache makes anew, not replayed from the old copy.
TEST(KeptGlyphs, AGlyphIsCopiedAgainOnceTheCacheIsCleared) {
    const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 17.0f, juce::Font::plain);
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getGlyphPositions("Q", numbers, offsets);
    ASSERT_GE(numbers.size(), 1);
    const auto kept = KeptGlyphs::Of(font, numbers[0]);
    EXPECT_EQ(KeptGlyphs::Of(font, numbers[0]), kept);
    juce::Typeface::clearTypefaceCache();
    const auto again = KeptGlyphs::Of(font, numbers[0]);
    EXPECT_NE(again, kept);
    EXPECT_EQ(KeptGlyphs::Of(font, numbers[0]), again);
    ASSERT_NE(again->Table(), nullptr);
    EXPECT_EQ(again->Table()->getMaximumBounds(), kept->Table()->getMaximumBounds());
}

}  // namespace cantelo
