/*
 * Checks RectangleFills against the renderer's exact pixels, for gradient fills and for outlines.
 * Random bars are listed first and then drawn both ways by RendererComparison on copies of one
 * noise target, under six settings of format, scale, origin and clip. The direct fills are added
 * up over all rounds and have to pass a minimum, so that falling back to the renderer can't pass
 * for success. The outline test runs twice, the second time with the wide pixel blocks switched
 * off.
 */
#include <gtest/gtest.h>

#include "app/look/RectangleFills.h"
#include "app/look/WidePixelBlocks.h"
#include "app/look/tests/RendererComparison.h"

#include <functional>
#include <vector>

namespace cantelo {

namespace {

using namespace juce;

constexpr Point<int> kFillTarget{150, 100};

using FillSetting = RendererComparison::Setting;
using RendererComparison::ClipOf;

std::vector<FillSetting> FillSettings() {
    RectangleList<int> holed(Rectangle<int>(0, 0, 140, 95));
    // The hole gives a clip of several rectangles, so one bar can be cut into separate pieces.
    holed.subtract(Rectangle<int>(60, 30, 25, 20));
    return {
        {"ARGB at 1x", Image::ARGB, 1.0f, {0, 0}, {}},
        {"RGB at 2x, moved origin", Image::RGB, 2.0f, {9, 4}, {}},
        {"ARGB at 2x, L-shaped clip", Image::ARGB, 2.0f, {3, 1}, ClipOf({{0, 0, 70, 40}, {70, 0, 70, 90}})},
        {"RGB at 3x, holed clip", Image::RGB, 3.0f, {1, 2}, holed},
        {"ARGB at 1.5x", Image::ARGB, 1.5f, {2, 2}, {}},
        {"RGB at 1x, a clip cutting into the shapes", Image::RGB, 1.0f, {0, 0}, ClipOf({{31, 23, 57, 41}})},
    };
}

// Rectangles as a roll's note bars come: under a pixel wide to wide, anywhere.
Rectangle<float> SomeBar(Random& random) {
    // Half the bars are 0.2 to 2 wide and half 2 to 62. Starting anywhere from -10 to 140 across,
    // they can hang over either side of the 150-wide target.
    const float width = random.nextBool() ? 0.2f + random.nextFloat() * 1.8f : 2.0f + random.nextFloat() * 60.0f;
    const float height = 0.3f + random.nextFloat() * 30.0f;
    return {-10.0f + random.nextFloat() * 150.0f, -10.0f + random.nextFloat() * 100.0f, width, height};
}

}  // namespace

TEST(RectangleFills, AGradientFillGivesTheRenderersOwnPixels) {
    Random random(984);
    int direct = 0;
    for (const FillSetting& s : FillSettings()) {
        SCOPED_TRACE(s.what);
        for (int round = 0; round < 6; ++round) {
            std::vector<std::pair<ColourGradient, Rectangle<float>>> bars;
            for (int i = 0; i < 40; ++i) {
                const Rectangle<float> r = SomeBar(random);
                // Even rounds force full alpha and odd rounds keep the random one, so opaque and
                // blended gradients are both drawn.
                const Colour top(static_cast<uint32>(random.nextInt()) | (round % 2 == 0 ? 0xff000000u : 0u));
                const Colour bottom(static_cast<uint32>(random.nextInt()) | (round % 2 == 0 ? 0xff000000u : 0u));
                // As a note bar's: running up its height; now and then across or aslant.
                const int kind = random.nextInt(6);
                // Kinds 0 to 3 run straight up, 4 runs across and 5 leans by 7 units. For a bar at
                // y 20 with height 10 the upright gradient goes from 29.5 to 21, inside the bar,
                // so its ends show the plain end colours.
                const Point<float> from(kind == 4 ? r.getX() : 0.0f, r.getY() + 0.95f * r.getHeight());
                const Point<float> to(kind == 4 ? r.getRight() : (kind == 5 ? 7.0f : 0.0f),
                                      kind == 4 ? from.y : r.getY() + 0.1f * r.getHeight());
                bars.emplace_back(ColourGradient(bottom, from, top, to, false), r);
            }
            direct += RendererComparison::ExpectSameAsRenderer<RectangleFills>(
                kFillTarget, s, random,
                [&](Graphics& g) {
                    for (const auto& [gradient, r] : bars) {
                        g.setGradientFill(gradient);
                        g.fillRect(r);
                    }
                },
                [&](Graphics& g, RectangleFills& fills) {
                    for (const auto& [gradient, r] : bars) fills.FillWithGradient(g, gradient, r);
                });
        }
    }
    // Counted out of 6 x 6 x 40 = 1440 bars.
    EXPECT_GT(direct, 500);
}

// With this processor's blocks and without the wide ones.
TEST(RectangleFills, AnOutlineGivesTheRenderersOwnPixels) {
    const auto check = [] {
        // Seeded inside the lambda, so both runs of check draw the same bars on the same noise and
        // differ only in the blocks used.
        Random random(985);
        int direct = 0;
        for (const FillSetting& s : FillSettings()) {
            SCOPED_TRACE(s.what);
            for (int round = 0; round < 6; ++round) {
                std::vector<std::pair<Colour, Rectangle<float>>> bars;
                for (int i = 0; i < 40; ++i)
                    bars.emplace_back(
                        Colour(static_cast<uint32>(random.nextInt()) | (round % 2 == 0 ? 0xff000000u : 0u)),
                        SomeBar(random));
                // Bars can be as narrow as 0.2, less than two lines of thickness 1, so outlines
                // whose opposite sides meet come up too.
                const float thickness = round < 3 ? 1.0f : 0.5f + random.nextFloat() * 2.0f;
                direct += RendererComparison::ExpectSameAsRenderer<RectangleFills>(
                    kFillTarget, s, random,
                    [&](Graphics& g) {
                        for (const auto& [colour, r] : bars) {
                            g.setColour(colour);
                            g.drawRect(r, thickness);
                        }
                    },
                    [&](Graphics& g, RectangleFills& fills) {
                        for (const auto& [colour, r] : bars) {
                            g.setColour(colour);
                            fills.DrawOutline(g, r, thickness);
                        }
                    });
            }
        }
        // Each run of check has to reach this by itself, out of 1440 outlines.
        EXPECT_GT(direct, 500);
    };
    {
        SCOPED_TRACE("this processor's blocks");
        check();
    }
    SCOPED_TRACE("one at a time");
    // Stays in force until the end of the test, so it covers the check below; as an unnamed
    // temporary it would be gone before that call.
    const WidePixelBlocks::NarrowBlocksOnly narrowOnly;
    check();
}

}  // namespace cantelo
