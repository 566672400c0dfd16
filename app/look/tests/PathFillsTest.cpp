/*
 * Checks that PathFills gives the renderer's exact pixels for filled and stroked paths, under
 * small clips and under the even-odd rule. Each test builds its random shapes first, then hands
 * RendererComparison two lambdas that draw them, one through Graphics and one through PathFills,
 * on copies of the same noise. Equal pixels alone would also come from a filler that left all the
 * work to the renderer, so three of the tests add up the direct fills and require a minimum.
 */
#include <gtest/gtest.h>

#include "app/look/PathFills.h"
#include "app/look/tests/RendererComparison.h"

#include <functional>
#include <vector>

namespace cantelo {

namespace {

using namespace juce;

// In user units; the target's pixel size is this times the scale rounded up, so at 1.5x the noise
// is 320 by 220.
constexpr Point<int> kPathTarget{160, 110};

using PathSetting = RendererComparison::Setting;

std::vector<PathSetting> PathSettings() {
    // Clips count from the moved origin, in user units: {31, 23, 57, 41} at 2x with origin {3, 1}
    // starts at target pixel (68, 48) and covers 114 by 82.
    RectangleList<int> holed(Rectangle<int>(0, 0, 150, 100));
    holed.subtract(Rectangle<int>(60, 30, 25, 20));
    return {
        {"ARGB at 1x", Image::ARGB, 1.0f, {0, 0}, {}},
        {"RGB at 2x, moved origin", Image::RGB, 2.0f, {9, 4}, {}},
        {"ARGB at 2x, a clip cutting into the shapes",
         Image::ARGB,
         2.0f,
         {3, 1},
         RendererComparison::ClipOf({{31, 23, 57, 41}})},
        {"RGB at 3x, holed clip", Image::RGB, 3.0f, {1, 2}, holed},
        {"ARGB at 1.5x", Image::ARGB, 1.5f, {2, 2}, {}},
    };
}

Point<float> SomePoint(Random& random) {
    // x runs from -15 to 175 and y from -15 to 125, 15 units past each side of kPathTarget, so
    // shapes can lie partly or wholly outside it.
    return {-15.0f + random.nextFloat() * 190.0f, -15.0f + random.nextFloat() * 140.0f};
}

// Shapes as a roll's marks and slurs come: short thick lines, small dots, curves from one
// note to another, several in one path now and then.
Path SomePath(Random& random) {
    Path path;
    // Three times in four the path has a single part, otherwise two to six that are filled or
    // stroked together.
    const int parts = random.nextInt(4) == 0 ? 2 + random.nextInt(5) : 1;
    for (int i = 0; i < parts; ++i) {
        const Point<float> a = SomePoint(random);
        switch (random.nextInt(3)) {
            case 0:
                path.addLineSegment(
                    {a, a + Point<float>(random.nextFloat() * 14.0f - 7.0f, random.nextFloat() * 14.0f)},
                    0.5f + random.nextFloat() * 2.0f);
                break;
            case 1: {
                // Diameters run from 0.3 to 8.3, so some dots are smaller than a pixel.
                const float size = 0.3f + random.nextFloat() * 8.0f;
                path.addEllipse(a.x, a.y, size, size);
                break;
            }
            default:
                path.startNewSubPath(a);
                path.quadraticTo(a + Point<float>(random.nextFloat() * 30.0f, random.nextFloat() * 40.0f),
                                 a + Point<float>(random.nextFloat() * 60.0f, random.nextFloat() * 80.0f - 40.0f));
        }
    }
    return path;
}

}  // namespace

TEST(PathFills, AFilledPathGivesTheRenderersOwnPixels) {
    Random random(4711);
    int direct = 0;
    for (const PathSetting& s : PathSettings()) {
        SCOPED_TRACE(s.what);
        for (int round = 0; round < 6; ++round) {
            // The list is complete before either way draws; random numbers taken inside the
            // lambdas would give the two ways different shapes. Even rounds force full alpha, so
            // 0x12345678 becomes 0xff345678, while odd rounds keep the random alpha, here 0x12.
            std::vector<std::pair<Colour, Path>> shapes;
            for (int i = 0; i < 40; ++i)
                shapes.emplace_back(Colour(static_cast<uint32>(random.nextInt()) | (round % 2 == 0 ? 0xff000000u : 0u)),
                                    SomePath(random));
            // The filler type is named because it can't be deduced from a lambda. The call also
            // takes numbers from random for its noise, so each round gets a new background.
            direct += RendererComparison::ExpectSameAsRenderer<PathFills>(
                kPathTarget, s, random,
                [&](Graphics& g) {
                    for (const auto& [colour, path] : shapes) {
                        g.setColour(colour);
                        g.fillPath(path);
                    }
                },
                [&](Graphics& g, PathFills& fills) {
                    for (const auto& [colour, path] : shapes) {
                        g.setColour(colour);
                        fills.Fill(g, path);
                    }
                });
        }
    }
    // Five settings, six rounds and 40 paths offer 1200 fills, of which more than 500 have to be
    // direct.
    EXPECT_GT(direct, 500);
}

TEST(PathFills, AStrokedPathGivesTheRenderersOwnPixels) {
    Random random(4712);
    int direct = 0;
    for (const PathSetting& s : PathSettings()) {
        SCOPED_TRACE(s.what);
        for (int round = 0; round < 6; ++round) {
            std::vector<std::pair<Colour, Path>> curves;
            for (int i = 0; i < 30; ++i)
                curves.emplace_back(Colour(static_cast<uint32>(random.nextInt()) | (round % 2 == 0 ? 0xff000000u : 0u)),
                                    SomePath(random));
            // Rounds 0 to 2 keep a width of 1.5 and rounds 3 to 5 take one from 0.5 to 3.5, so
            // both sorts of width meet opaque and translucent colours.
            const PathStrokeType stroke(round < 3 ? 1.5f : 0.5f + random.nextFloat() * 3.0f);
            direct += RendererComparison::ExpectSameAsRenderer<PathFills>(
                kPathTarget, s, random,
                [&](Graphics& g) {
                    for (const auto& [colour, path] : curves) {
                        g.setColour(colour);
                        g.strokePath(path, stroke);
                    }
                },
                [&](Graphics& g, PathFills& fills) {
                    for (const auto& [colour, path] : curves) {
                        g.setColour(colour);
                        fills.Stroke(g, path, stroke);
                    }
                });
        }
    }
    // Counted out of 5 x 6 x 30 = 900 strokes.
    EXPECT_GT(direct, 400);
}

// Clips of a few pixels around each shape, as the roll's marks are drawn under.
TEST(PathFills, AShapeUnderItsOwnSmallClipGivesTheRenderersOwnPixels) {
    Random random(4713);
    int direct = 0;
    for (const PathSetting& s : PathSettings()) {
        SCOPED_TRACE(s.what);
        std::vector<std::pair<Rectangle<int>, Path>> shapes;
        for (int i = 0; i < 60; ++i) {
            Path path = SomePath(random);
            // The margin is -1 to 3 units. At -1 the clip cuts into the shape on every side, and
            // for a dot whose container is one unit wide it comes out empty.
            const Rectangle<int> around =
                path.getBounds().getSmallestIntegerContainer().expanded(random.nextInt(5) - 1);
            shapes.emplace_back(around, std::move(path));
        }
        // One lambda serves both ways, with a null fills choosing the renderer, so colour, clips
        // and order can't drift apart between them.
        const auto draw = [&](Graphics& g, PathFills* fills) {
            g.setColour(Colours::white.withAlpha(0.8f));
            for (const auto& [around, path] : shapes) {
                // Restores the clip after each shape; without it every clip would be cut by the
                // ones before, and later shapes would soon have nowhere to draw.
                const Graphics::ScopedSaveState saved(g);
                g.reduceClipRegion(around);
                if (fills != nullptr)
                    fills->Fill(g, path);
                else
                    g.fillPath(path);
            }
        };
        direct += RendererComparison::ExpectSameAsRenderer<PathFills>(
            kPathTarget, s, random, [&](Graphics& g) { draw(g, nullptr); },
            [&](Graphics& g, PathFills& fills) { draw(g, &fills); });
    }
    // Counted out of 5 x 60 = 300 shapes.
    EXPECT_GT(direct, 150);
}

// A path filled by the even-odd rule leaves the overlap of its parts unfilled: a ring, and
// two dots that overlap.
TEST(PathFills, APathFilledByTheEvenOddRuleGivesTheRenderersOwnPixels) {
    Random random(4714);
    for (const PathSetting& s : PathSettings()) {
        SCOPED_TRACE(s.what);
        std::vector<Path> shapes;
        for (int i = 0; i < 20; ++i) {
            const Point<float> at = SomePoint(random);
            const float size = 6.0f + random.nextFloat() * 20.0f;
            Path path;
            path.addEllipse(at.x, at.y, size, size);
            // The even shapes are rings: at size 12 the inner circle is 6 wide and starts 3 in, on
            // the same centre. The odd ones shift an equal dot by a third, here 4, leaving an
            // overlap 8 wide.
            if (i % 2 == 0)
                path.addEllipse(at.x + size / 4.0f, at.y + size / 4.0f, size / 2.0f, size / 2.0f);
            else
                path.addEllipse(at.x + size / 3.0f, at.y, size, size);
            // A path starts out with the non-zero rule, under which both ellipses, wound the same
            // way, would fill solid with no gap to check.
            path.setUsingNonZeroWinding(false);
            shapes.push_back(std::move(path));
        }
        const auto draw = [&](Graphics& g, PathFills* fills) {
            g.setColour(Colour(0xff2050c0));
            for (const Path& path : shapes) {
                if (fills != nullptr)
                    fills->Fill(g, path);
                else
                    g.fillPath(path);
            }
        };
        // The count of direct fills is not used here, so this test holds for paths the filler
        // passes on as well.
        RendererComparison::ExpectSameAsRenderer<PathFills>(
            kPathTarget, s, random, [&](Graphics& g) { draw(g, nullptr); },
            [&](Graphics& g, PathFills& fills) { draw(g, &fills); });
    }
}

}  // namespace cantelo
