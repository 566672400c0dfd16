/*
 * Holds routines that write pixels directly to the exact result of JUCE's software renderer.
 * TargetSettings supplies formats, scales, origins, colours and clips; ExpectSamePixels draws one
 * shape both ways from the same noise and in the same graphics state, and expects no pixel to
 * differ. The fill routines also report whether they drew: the comparisons require true, and the
 * last test requires false together with an untouched image. Seeds are fixed, and one generator
 * feeds both shapes and noise, so an extra random call in a test shifts the cases after it.
 */
#include <gtest/gtest.h>

#include "app/look/DirectPixelFill.h"
#include "app/look/WidePixelBlocks.h"
#include "app/look/tests/RendererComparison.h"

#include <functional>
#include <optional>

namespace cantelo {

namespace {

using namespace juce;

// In the user's units, before scaling: at 2x the image is 360 by 240 pixels.
constexpr int kTargetWidth = 180;
constexpr int kTargetHeight = 120;

// Over noise a translucent fill depends on each pixel's old value, so a pixel that is skipped,
// blended twice or read from the wrong place is likely to show.
Image NoiseTarget(Image::PixelFormat format, int scale, Random& random) {
    return RendererComparison::NoiseImage(format, kTargetWidth * scale, kTargetHeight * scale, random);
}

// Columns as a thumbnail draws a waveform: one unit wide at whole x, some left out, tops
// and bottoms anywhere or on a coarse grid that gives neighbours equal coverage.
RectangleList<float> WaveformColumns(Random& random, int firstX, int count, float top, float bottom) {
    RectangleList<float> columns;
    // Chosen once per list, so that a whole list is either coarse or free.
    const bool coarse = random.nextBool();
    for (int i = 0; i < count; ++i) {
        if (random.nextInt(10) == 0) continue;
        // On the coarse grid t snaps to eighths. With a range of 10 to 55, t = 0.3 becomes 0.25
        // and gives 21.25, the same as for other values of t nearby.
        auto at = [&](float from, float to) {
            const float t = random.nextFloat();
            return coarse ? from + std::round(t * 8.0f) / 8.0f * (to - from) : from + t * (to - from);
        };
        // Tops come from the upper half and bottoms from the lower, so a column is never upside
        // down. Both can land on the middle, and that empty column is dropped below.
        const float mid = (top + bottom) * 0.5f;
        const float y1 = at(top, mid), y2 = at(mid, bottom);
        // Adding without merging keeps each column a rectangle of its own, in order of x.
        if (y2 > y1) columns.addWithoutMerging({static_cast<float>(firstX + i), y1, 1.0f, y2 - y1});
    }
    return columns;
}

// Columns as a zoomed-out curve draws them: side by side, each reaching from where the
// one before ended to its own values, with the line's thickness added; a gap where the
// curve has no values.
RectangleList<float> CurveLikeColumns(Random& random, int firstX, int count, float top, float bottom) {
    RectangleList<float> columns;
    float last = top + random.nextFloat() * (bottom - top);
    for (int i = 0; i < count; ++i) {
        // The gap leaves the last value alone, so the curve resumes from where it stopped.
        if (random.nextInt(25) == 0) continue;
        // A step is at most 3 units either way. The limit of 1.5 leaves room for the 1 unit of
        // thickness added next: from 50 to 52.5 the column runs from 49 to 53.5.
        const float next = juce::jlimit(top + 1.5f, bottom - 1.5f, last + (random.nextFloat() - 0.5f) * 6.0f);
        const float y1 = std::min(last, next) - 1.0f, y2 = std::max(last, next) + 1.0f;
        columns.addWithoutMerging({static_cast<float>(firstX + i), y1, 1.0f, y2 - y1});
        last = next;
    }
    return columns;
}

// One state of the target to draw in. The origin is in the user's units as well, so {7, 5} at 2x
// moves the drawing by 14 and 10 pixels.
struct Setting {
    const char* what;
    Image::PixelFormat format;
    int scale;
    Point<int> origin;
    Colour colour;
    RectangleList<int> clip;  // in the user's units; empty for none
};

// The same drawing by the renderer and by a direct fill, from the same noise.
void ExpectSamePixels(const Setting& s, const std::function<void(Graphics&)>& byRendererDraw,
                      const std::function<bool(Graphics&)>& directDraw, Random& random) {
    // The order matters: the origin is set after the scale and so is scaled too, and the clip
    // comes after both because it is given relative to the moved origin.
    const auto prepare = [&](Graphics& g) {
        g.addTransform(AffineTransform::scale(static_cast<float>(s.scale)));
        g.setOrigin(s.origin);
        if (!s.clip.isEmpty()) g.reduceClipRegion(s.clip);
        g.setColour(s.colour);
    };
    bool drewDirect = false;
    const int unequal =
        RendererComparison::PixelsDrawnApart(NoiseTarget(s.format, s.scale, random), prepare, byRendererDraw,
                                             [&](Graphics& g) { drewDirect = directDraw(g); });
    // A refusal is reported as such before the pixels are looked at. True is also required when a
    // random shape happens to lie wholly outside the clip, as there is then nothing left for the
    // renderer to do. The assertion ends only this function, not the calling test.
    ASSERT_TRUE(drewDirect);
    EXPECT_EQ(unequal, 0);
}

using RendererComparison::ClipOf;

// The same colour twice, once replacing what is below it and once blending with an alpha of 153
// out of 255.
const Colour kOpaque(0xffe08020), kTranslucent(0x99e08020);

// Settings of the target: pixel format, scale, origin, colour and a clip of its own: an
// L-shaped clip (two rectangles side by side of unequal height), a clip with a hole, and
// one cutting into what is drawn.
std::vector<Setting> TargetSettings() {
    const Colour opaque = kOpaque, translucent = kTranslucent;
    const RectangleList<int> lShape = ClipOf({{0, 0, 60, 50}, {60, 0, 100, 90}});
    // The subtraction leaves several rectangles around the hole, so a single row can have two
    // spans: row 40 is open from 0 to 70 and from 95 to 170.
    RectangleList<int> holed(Rectangle<int>(0, 0, 170, 110));
    holed.subtract(Rectangle<int>(70, 30, 25, 20));
    // Several entries count on the columns test drawing from x 10 and y 10. An origin of -43 puts
    // y 10 at -33, above the target, and a clip starting at x 11 shuts out the column at x 10 and
    // no other.
    return {
        {"RGB at 1x", Image::RGB, 1, {7, 5}, opaque, {}},
        {"RGB at 2x", Image::RGB, 2, {7, 5}, opaque, {}},
        {"ARGB at 2x, translucent", Image::ARGB, 2, {3, 9}, translucent, {}},
        {"ARGB at 1x, translucent", Image::ARGB, 1, {0, 0}, translucent, {}},
        {"ARGB at 1x", Image::ARGB, 1, {6, 2}, opaque, {}},
        {"ARGB at 2x", Image::ARGB, 2, {3, 9}, opaque, {}},
        {"RGB at 2x, clipped to an L", Image::RGB, 2, {7, 5}, opaque, lShape},
        {"RGB at 1x, clipped to an L, translucent", Image::RGB, 1, {2, 3}, translucent, lShape},
        {"ARGB at 2x, clipped around a hole", Image::ARGB, 2, {4, 4}, opaque, holed},
        {"RGB at 2x, clipped inside the columns", Image::RGB, 2, {0, 0}, translucent, ClipOf({{23, 17, 90, 61}})},
        {"ARGB at 2x, columns reaching above the target's top", Image::ARGB, 2, {5, -43}, translucent, {}},
        {"RGB at 2x, a band of rows across the columns", Image::RGB, 2, {0, 0}, opaque, ClipOf({{0, 37, 170, 9}})},
        {"ARGB at 2x, a column left of the clip", Image::ARGB, 2, {0, 0}, opaque, ClipOf({{11, 0, 169, 120}})},
        {"RGB at 1x, a column left of the clip", Image::RGB, 1, {0, 0}, translucent, ClipOf({{11, 0, 169, 120}})},
    };
}

// Pixels of a black image drawn on.
int TouchedPixels(const Image& image) {
    // Meant for RGB images, which are opaque black when cleared. The pixels of a cleared ARGB
    // image are transparent, differ from Colours::black and would all be counted.
    int touched = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) touched += image.getPixelAt(x, y) != Colours::black ? 1 : 0;
    return touched;
}

}  // namespace

TEST(DirectPixelFill, GivesTheRenderersOwnPixelsForAWaveformsColumns) {
    Random random(98);
    for (const Setting& s : TargetSettings()) {
        SCOPED_TRACE(s.what);
        for (int round = 0; round < 12; ++round) {
            // Built once per round, so both ways of drawing get the same list. Even rounds use
            // separate columns, odd ones columns that follow on from each other.
            const RectangleList<float> columns = round % 2 == 0 ? WaveformColumns(random, 10, 150, 10.0f, 100.0f)
                                                                : CurveLikeColumns(random, 10, 150, 10.0f, 100.0f);
            ExpectSamePixels(
                s, [&](Graphics& g) { g.fillRectList(columns); },
                [&](Graphics& g) { return FillPixelColumns(g.getInternalContext(), columns); }, random);
        }
    }
}

// Rectangles on whole pixels of the target: at 2x, halves of the user's units.
TEST(DirectPixelFill, GivesTheRenderersOwnPixelsForARectangleOnWholePixels) {
    Random random(97);
    // A copy, because the loop below changes its colour.
    for (Setting s : TargetSettings()) {
        SCOPED_TRACE(s.what);
        // The list copies s.colour before the first pass, so assigning to it inside the loop does
        // no harm. Alpha 0xfe is one step short of opaque and must still blend.
        for (const Colour colour : {s.colour, Colour(0x33ffa020), Colour(0xfe80c0ff)}) {
            s.colour = colour;
            // Picks a whole pixel and converts it to units: pixel 37 at 2x is 18.5. The origins
            // are whole units, so the edges stay on whole pixels after the shift.
            const auto units = [&](int range) {
                return static_cast<float>(random.nextInt(range * s.scale)) / static_cast<float>(s.scale);
            };
            // Starts as far as 20 units left of the origin and 10 above it, and can be wider than
            // the target, so cutting at the edges is covered too.
            const Rectangle<float> area(units(60) - 20.0f, units(40) - 10.0f, 1.0f + units(150), 1.0f + units(100));
            ExpectSamePixels(
                s, [&](Graphics& g) { g.fillRect(area); },
                [&](Graphics& g) { return FillRectangleOnWholePixels(g.getInternalContext(), area); }, random);
        }
    }
}

// A backdrop across a target too large for the caches to keep (its opaque rows written
// past them): rows from a few pixels to thousands, starting at any byte, cut by clips.
TEST(DirectPixelFill, StreamsABackdropAcrossALargeTargetWithTheRenderersOwnPixels) {
    struct Case {
        const char* what;
        Image::PixelFormat format;
        int width, height, scale;
        RectangleList<int> clip;  // empty for none
    };
    // In units, so at 2x the hole spans pixels 602 to 796 across and splits the rows that pass
    // through it.
    RectangleList<int> holed(Rectangle<int>(0, 0, 1400, 600));
    holed.subtract(Rectangle<int>(301, 100, 97, 50));
    // At 4 bytes a pixel for ARGB and 3 for RGB, these images take about 9 million bytes each.
    const Case cases[] = {
        {"ARGB at 1x", Image::ARGB, 2200, 1000, 1, {}},
        {"ARGB at 2x, clipped around a hole", Image::ARGB, 2200, 1000, 2, holed},
        {"RGB at 2x, clipped to an L", Image::RGB, 3000, 1000, 2, ClipOf({{3, 0, 601, 200}, {604, 0, 700, 450}})},
    };
    Random random(101);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image noise = RendererComparison::NoiseImage(c.format, c.width, c.height, random);
        for (const Colour colour : {kOpaque, kTranslucent}) {
            for (int round = 0; round < 3; ++round) {
                const auto units = [&](int range) {
                    return static_cast<float>(random.nextInt(range * c.scale)) / static_cast<float>(c.scale);
                };
                // The width is drawn from the whole target in units, 1100 for 2200 pixels at 2x,
                // so rows may be a few pixels long or run past the right edge.
                const Rectangle<float> area(units(40) - 10.0f, units(200), 1.0f + units(c.width / c.scale),
                                            1.0f + units(150));
                const auto prepare = [&](Graphics& g) {
                    g.addTransform(AffineTransform::scale(static_cast<float>(c.scale)));
                    if (!c.clip.isEmpty()) g.reduceClipRegion(c.clip);
                    g.setColour(colour);
                };
                // With the processor's wide stores where it has them, and as on one without.
                for (const bool narrow : {false, true}) {
                    SCOPED_TRACE(narrow ? "narrow stores" : "widest stores");
                    // Held in an optional so that it exists only in the narrow pass and is
                    // destroyed when that pass ends.
                    std::optional<WidePixelBlocks::NarrowBlocksOnly> narrowOnly;
                    if (narrow) narrowOnly.emplace();
                    bool streamed = false;
                    EXPECT_EQ(RendererComparison::PixelsDrawnApart(
                                  noise, prepare, [&](Graphics& g) { g.fillRect(area); },
                                  [&](Graphics& g) {
                                      streamed = StreamRectangleOnWholePixels(g.getInternalContext(), area);
                                  }),
                              0);
                    // Checked apart from the pixels, as a routine that declined would otherwise
                    // show up only as a count of differences.
                    EXPECT_TRUE(streamed);
                }
            }
        }
    }
}

// Rectangles anywhere: edges between pixels, narrower or shorter than a pixel, one pixel
// wide, a few pixels wide (a tick, a thin bar), reaching off the target, within every
// setting's clip; with this processor's blocks and without the wide ones.
TEST(DirectPixelFill, GivesTheRenderersOwnPixelsForARectangleAnywhere) {
    const auto check = [] {
        // Created inside the lambda, so both calls of check get the same rectangles and the same
        // noise and differ only in the blocks used.
        Random random(103);
        for (const Setting& s : TargetSettings()) {
            SCOPED_TRACE(s.what);
            for (int round = 0; round < 30; ++round) {
                const auto anywhere = [&](float from, float range) { return from + random.nextFloat() * range; };
                Rectangle<float> area;
                // Each of the six kinds comes up five times in the 30 rounds of a setting.
                switch (round % 6) {
                    case 0: area = {anywhere(-10.0f, 180.0f), anywhere(-10.0f, 130.0f), anywhere(0.0f, 90.0f),
                                    anywhere(0.0f, 60.0f)}; break;
                    // At 1x such a sliver can lie inside one pixel or straddle two, so its
                    // coverage has to be split correctly.
                    case 1: area = {anywhere(0.0f, 160.0f), anywhere(0.0f, 110.0f), anywhere(0.0f, 0.9f),
                                    anywhere(0.0f, 40.0f)}; break;
                    case 2: area = {anywhere(0.0f, 160.0f), anywhere(0.0f, 110.0f), anywhere(0.0f, 40.0f),
                                    anywhere(0.0f, 0.9f)}; break;
                    case 3: area = {anywhere(-5.0f, 175.0f), anywhere(-5.0f, 120.0f), anywhere(0.5f, 9.0f),
                                    anywhere(0.0f, 50.0f)}; break;
                    // At 1x a span from 10.5 to 11.5 covers half of each of two pixels; at 2x the
                    // same span is exactly pixels 21 and 22.
                    case 4: area = {std::floor(anywhere(-2.0f, 172.0f)) + 0.5f, anywhere(0.0f, 110.0f), 1.0f,
                                    anywhere(0.0f, 40.0f)}; break;
                    // Half a pixel off at either scale: at 2x a span from 10.25 to 11.25 covers
                    // half of pixel 20, all of pixel 21 and half of pixel 22.
                    default: area = {std::floor(anywhere(0.0f, 160.0f)) + 0.5f / static_cast<float>(s.scale),
                                     anywhere(0.0f, 110.0f), 1.0f, anywhere(0.0f, 40.0f)}; break;
                }
                ExpectSamePixels(
                    s, [&](Graphics& g) { g.fillRect(area); },
                    [&](Graphics& g) { return FillRectangleAnywhere(g.getInternalContext(), area); }, random);
            }
        }
    };
    {
        SCOPED_TRACE("this processor's blocks");
        check();
    }
    SCOPED_TRACE("one at a time");
    // Declared after the first check and alive to the end of the test, so it covers the second
    // check alone.
    const WidePixelBlocks::NarrowBlocksOnly narrowOnly;
    check();
}

TEST(DirectPixelFill, GivesTheRenderersOwnPixelsForABlendedRectangle) {
    Random random(99);
    for (Setting s : TargetSettings()) {
        SCOPED_TRACE(s.what);
        // An alpha of 1 out of 255 changes a channel by one step at most, which makes any
        // difference in rounding visible.
        for (const Colour colour : {s.colour, Colour(0x33ffa020), Colour(0x01204080), Colour(0xfe80c0ff)}) {
            s.colour = colour;
            const Rectangle<int> area(random.nextInt(60) - 20, random.nextInt(40) - 10, 20 + random.nextInt(150),
                                      20 + random.nextInt(100));
            ExpectSamePixels(
                s, [&](Graphics& g) { g.fillRect(area); },
                [&](Graphics& g) { return FillBlendedRectangle(g.getInternalContext(), area); }, random);
        }
    }
}

// Outlines of one and three pixels, some so narrow that their sides meet, and fills.
TEST(DirectPixelFill, DrawsARectanglesSidesAndFillsItWithTheRenderersOwnPixels) {
    Random random(100);
    for (Setting s : TargetSettings()) {
        SCOPED_TRACE(s.what);
        for (const Colour colour : {s.colour, Colour(0x33ffa020), Colour(0xfe80c0ff)}) {
            s.colour = colour;
            for (const int thickness : {1, 3}) {
                const Rectangle<int> area(random.nextInt(60) - 20, random.nextInt(40) - 10, 1 + random.nextInt(150),
                                          1 + random.nextInt(100));
                // Where the colour is translucent, a corner painted by two sides would be blended
                // twice and differ from the renderer's.
                ExpectSamePixels(
                    s, [&](Graphics& g) { g.drawRect(area, thickness); },
                    [&](Graphics& g) {
                        // The call returns nothing to test, so the lambda answers true and the
                        // pixels alone decide.
                        DrawRectDirect(g, area, thickness);
                        return true;
                    },
                    random);
                ExpectSamePixels(
                    s, [&](Graphics& g) { g.fillRect(area); },
                    [&](Graphics& g) {
                        FillRectDirect(g, area);
                        return true;
                    },
                    random);
            }
        }
        // Two sides of 3 do not fit into a width of 5 and would overlap by one unit. The colour is
        // still the last one of the loop above, 0xfe80c0ff.
        const Rectangle<int> narrow(30, 20, 5, 60);
        ExpectSamePixels(
            s, [&](Graphics& g) { g.drawRect(narrow, 3); },
            [&](Graphics& g) {
                DrawRectDirect(g, narrow, 3);
                return true;
            },
            random);
    }
    // Where the sides' edges fall between pixels the renderer draws them.
    for (const float scale : {1.5f, 1.25f}) {
        SCOPED_TRACE(scale);
        // createCopy gives the second image pixels of its own; a plain copy would share them and
        // the two could never differ. The software image type keeps the platform's native renderer
        // out of it.
        Image straight(Image::RGB, 120, 120, true, SoftwareImageType()), direct = straight.createCopy();
        // Each context ends with its pass, before the images are compared.
        for (Image* image : {&straight, &direct}) {
            Graphics g(*image);
            g.addTransform(AffineTransform::scale(scale));
            g.setColour(kTranslucent);
            if (image == &straight)
                g.drawRect(Rectangle<int>(7, 9, 50, 40), 1);
            else
                DrawRectDirect(g, {7, 9, 50, 40}, 1);
        }
        int unequal = 0;
        for (int y = 0; y < straight.getHeight(); ++y)
            for (int x = 0; x < straight.getWidth(); ++x)
                unequal += straight.getPixelAt(x, y) != direct.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(unequal, 0);
    }
}

TEST(DirectPixelFill, DrawsNothingAndSaysSoWhereItCannotPromiseThosePixels) {
    struct Case {
        const char* what;
        RectangleList<float> columns;
        AffineTransform transform;
    };
    // The first column is on whole pixels and the trouble appears only with the second, so a
    // refusal must not leave the first one drawn.
    RectangleList<float> outOfOrder;
    outOfOrder.addWithoutMerging({20.0f, 10.0f, 1.0f, 30.0f});
    outOfOrder.addWithoutMerging({10.0f, 10.0f, 1.0f, 30.0f});
    RectangleList<float> offPixels;
    offPixels.addWithoutMerging({10.5f, 10.0f, 1.0f, 30.0f});
    offPixels.addWithoutMerging({12.0f, 10.0f, 1.0f, 30.0f});
    RectangleList<float> single;
    single.addWithoutMerging({10.0f, 10.0f, 1.0f, 30.0f});
    // An acceptable pair by itself, so in the cases using it the transform alone is the reason to
    // refuse.
    RectangleList<float> columns;
    columns.addWithoutMerging({10.0f, 10.0f, 1.0f, 30.0f});
    columns.addWithoutMerging({11.0f, 12.0f, 1.0f, 30.0f});
    const Case cases[] = {
        {"columns out of order", outOfOrder, {}},
        {"a column off whole pixels", offPixels, {}},
        {"a single rectangle, which the renderer fills another way", single, {}},
        {"a rotated transform", columns, AffineTransform::rotation(0.3f)},
        {"a fractional scale", columns, AffineTransform::scale(1.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image(Image::RGB, 60, 60, true, SoftwareImageType());
        Graphics g(image);
        g.addTransform(c.transform);
        g.setColour(Colours::white);
        // A caller told false can hand the shape to the renderer. Anything already drawn would
        // then be painted twice, which shows with a translucent colour, so false has to mean an
        // untouched image.
        EXPECT_FALSE(FillPixelColumns(g.getInternalContext(), c.columns));
        EXPECT_EQ(TouchedPixels(image), 0);
    }
    // A rectangle whose edges fall between pixels, at 1x and at 2x.
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Image image(Image::RGB, 60, 60, true, SoftwareImageType());
        Graphics g(image);
        g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
        g.setColour(Colours::white);
        // Only the top and bottom are off the grid: 10.25 is still between pixels at 2x, where it
        // becomes 20.5.
        EXPECT_FALSE(FillRectangleOnWholePixels(g.getInternalContext(), {10.0f, 10.25f, 5.0f, 8.0f}));
        EXPECT_EQ(TouchedPixels(image), 0);
    }
}

}  // namespace cantelo
