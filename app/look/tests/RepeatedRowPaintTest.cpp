#include <gtest/gtest.h>

#include "app/look/RepeatedRowPaint.h"
#include "app/look/WidePixelBlocks.h"
#include "app/look/tests/ImageProbe.h"

#include <optional>
#include <vector>

namespace cantelo {

namespace {

using namespace juce;

constexpr int kAreaWidth = 230, kAreaHeight = 90;

// Thin full-height lines at fractional positions, many overlapping, in two colours.
void PaintLines(Graphics& g, float top, float height) {
    for (int i = 0; i < 400; ++i) {
        g.setColour(i % 5 == 4 ? Colour(0xc0ff3030) : Colour(0x60ffffff));
        g.fillRect(0.37f * static_cast<float>(i) + 0.13f * static_cast<float>(i % 7), top, 1.0f, height);
    }
    g.setColour(Colour(0x80208040));
    g.fillRect(150.25f, top, 11.5f, height);
}

// Lines far apart, each a row span of its own.
void PaintSparseLines(Graphics& g, float top, float height) {
    g.setColour(Colour(0xc0ff3030));
    for (float x = 5.3f; x < static_cast<float>(kAreaWidth); x += 31.3f) g.fillRect(x, top, 1.0f, height);
}

// The lines painted over the area placed at an offset in a target, at a scale, one
// row repeated (when it can) or straight; whether the repeated row was taken.
struct Painting {
    Image image;
    bool repeated = false;
};
using LinePainter = void (*)(Graphics&, float, float);
Painting PaintArea(bool repeat, int scale, Point<int> offset, Colour beneath, bool splitClip, int beneathX = 40,
                   LinePainter lines = PaintLines) {
    Painting p;
    p.image = Image(Image::ARGB, 260 * scale, 120 * scale, true, SoftwareImageType());
    Graphics g(p.image);
    g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
    if (!beneath.isTransparent()) {
        g.setColour(beneath);
        g.fillRect(Rectangle<int>(offset.x + beneathX, offset.y + 30, 20, 10));
    }
    if (splitClip) g.excludeClipRegion({offset.x + 100, 0, 3, 200});
    g.reduceClipRegion(Rectangle<int>(kAreaWidth, kAreaHeight) + offset);
    g.setOrigin(offset);
    const Rectangle<int> area(kAreaWidth, kAreaHeight);
    if (repeat) p.repeated = PaintRepeatedRow(g, area, lines);
    if (!p.repeated) lines(g, 0.0f, static_cast<float>(kAreaHeight));
    return p;
}

}  // namespace

// Over nothing, the repeated row gives the pixels of painting the lines through the
// whole height, at 1x and 2x and at offsets on the target.
TEST(RepeatedRowPaint, OverNothingGivesThePixelsOfAStraightPaint) {
    struct Case {
        const char* what;
        int scale;
        Point<int> offset;
    };
    const Case cases[] = {
        {"1x at the origin", 1, {0, 0}},
        {"1x at an offset", 1, {7, 13}},
        {"2x at the origin", 2, {0, 0}},
        {"2x at an offset", 2, {19, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Painting repeated = PaintArea(true, c.scale, c.offset, Colours::transparentBlack, false);
        const Painting straight = PaintArea(false, c.scale, c.offset, Colours::transparentBlack, false);
        EXPECT_TRUE(repeated.repeated);
        EXPECT_TRUE(ImageProbe::SameImages(repeated.image, straight.image));
    }
}

// Pixels beneath where the lines leave every row empty stay as they were.
TEST(RepeatedRowPaint, PixelsBeneathWhereNoShapeReachesStayAsTheyWere) {
    const Colour beneath(0xff102030);
    const Painting repeated = PaintArea(true, 2, {7, 13}, beneath, false, 190);
    const Painting straight = PaintArea(false, 2, {7, 13}, beneath, false, 190);
    EXPECT_TRUE(repeated.repeated);
    EXPECT_TRUE(ImageProbe::SameImages(repeated.image, straight.image));
}

// Pixels already beneath the lines, or a clip of more than one rectangle, leave the painting to
// the caller, which gives the straight paint's pixels.
TEST(RepeatedRowPaint, PixelsBeneathOrASplitClipLeaveThePaintingToTheCaller) {
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "split clip" : "pixels beneath");
        const Colour beneath = split ? Colours::transparentBlack : Colour(0xff102030);
        const Painting tried = PaintArea(true, 2, {7, 13}, beneath, split);
        const Painting straight = PaintArea(false, 2, {7, 13}, beneath, split);
        EXPECT_FALSE(tried.repeated);
        EXPECT_TRUE(ImageProbe::SameImages(tried.image, straight.image));
    }
}

// Pixels beneath a line other than a row's first, some rows down, leave the painting to
// the caller too: every line of a row is looked at, what was copied into the rows above
// is taken back, and the straight paint's pixels come out.
TEST(RepeatedRowPaint, PixelsBeneathALaterLineLeaveThePaintingToTheCaller) {
    const Colour beneath(0xff102030);
    // The fourth line lies at 99.2.
    const Painting tried = PaintArea(true, 2, {7, 13}, beneath, false, 92, PaintSparseLines);
    const Painting straight = PaintArea(false, 2, {7, 13}, beneath, false, 92, PaintSparseLines);
    EXPECT_FALSE(tried.repeated);
    EXPECT_TRUE(ImageProbe::SameImages(tried.image, straight.image));
}

// Random lines over a small shape beneath, anywhere along the row: wherever a pixel of the
// shape lies under any line, at any column of a row's span, the painting is left to the
// caller; where none does, the row is repeated. Either way the pixels are the straight
// paint's, and both ways come up.
TEST(RepeatedRowPaint, AShapeBeneathAnywhereGivesTheStraightPaintsPixels) {
    Random random(9815);
    int repeatedCount = 0, leftCount = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        std::vector<float> xs;
        const int lines = 3 + random.nextInt(40);
        for (int i = 0; i < lines; ++i) xs.push_back(random.nextFloat() * static_cast<float>(kAreaWidth - 2));
        const auto paintLines = [&xs](Graphics& g, float top, float height) {
            g.setColour(Colour(0xc0ff3030));
            for (const float x : xs) g.fillRect(x, top, 1.0f, height);
        };
        const int scale = 1 + round % 2;
        const Rectangle<float> shape(random.nextFloat() * static_cast<float>(kAreaWidth),
                                     20.0f + random.nextFloat() * 40.0f, 0.5f + random.nextFloat() * 3.0f, 2.0f);
        const auto paint = [&](bool repeat, bool& repeated) {
            Image image(Image::ARGB, 260 * scale, 120 * scale, true, SoftwareImageType());
            Graphics g(image);
            g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
            g.setColour(Colour(0xff102030));
            g.fillRect(shape);
            g.reduceClipRegion(Rectangle<int>(kAreaWidth, kAreaHeight));
            const Rectangle<int> area(kAreaWidth, kAreaHeight);
            repeated = repeat && PaintRepeatedRow(g, area, paintLines);
            if (!repeated) paintLines(g, 0.0f, static_cast<float>(kAreaHeight));
            return image;
        };
        bool repeated = false, narrowRepeated = false, straightRepeated = false;
        const Image tried = paint(true, repeated);
        // As on a processor without wide vectors: the same choice and pixels.
        Image narrowTried;
        {
            const WidePixelBlocks::NarrowBlocksOnly narrowOnly;
            narrowTried = paint(true, narrowRepeated);
        }
        const Image straight = paint(false, straightRepeated);
        EXPECT_TRUE(ImageProbe::SameImages(tried, straight));
        EXPECT_TRUE(ImageProbe::SameImages(narrowTried, straight));
        EXPECT_EQ(narrowRepeated, repeated);
        (repeated ? repeatedCount : leftCount) += 1;
    }
    EXPECT_GT(repeatedCount, 15);
    EXPECT_GT(leftCount, 15);
}

// One pixel beneath a bar of whole pixels, at each of its columns and just beside it, for
// bars of every width up to past two blocks of eight: under any column of the bar the
// painting is left to the caller, beside it the row is repeated; the straight paint's
// pixels either way, and the same with the narrow blocks forced.
TEST(RepeatedRowPaint, APixelBeneathAnyColumnOfABarLeavesThePaintingToTheCaller) {
    constexpr int kBarX = 37, kBeneathY = 30;
    int wrongChoices = 0, wrongImages = 0, tried = 0;
    for (int width = 1; width <= 19; ++width)
        for (int column = -1; column <= width; ++column)
            for (const bool narrowOnly : {false, true}) {
                const auto paintBar = [width](Graphics& g, float top, float height) {
                    g.setColour(Colour(0xc0ff3030));
                    g.fillRect(static_cast<float>(kBarX), top, static_cast<float>(width), height);
                };
                const auto paint = [&](bool repeat, bool& repeated) {
                    Image image(Image::ARGB, 260, 120, true, SoftwareImageType());
                    image.setPixelAt(kBarX + column, kBeneathY, Colour(0xff102030));
                    Graphics g(image);
                    g.reduceClipRegion(Rectangle<int>(kAreaWidth, kAreaHeight));
                    repeated = repeat && PaintRepeatedRow(g, {kAreaWidth, kAreaHeight}, paintBar);
                    if (!repeated) paintBar(g, 0.0f, static_cast<float>(kAreaHeight));
                    return image;
                };
                std::optional<WidePixelBlocks::NarrowBlocksOnly> narrow;
                if (narrowOnly) narrow.emplace();
                bool repeated = false, straightRepeated = false;
                const Image image = paint(true, repeated);
                const Image straight = paint(false, straightRepeated);
                const bool beneath = column >= 0 && column < width;
                wrongChoices += repeated == beneath;
                wrongImages += !ImageProbe::SameImages(image, straight);
                ++tried;
            }
    EXPECT_EQ(wrongChoices, 0) << "of " << tried;
    EXPECT_EQ(wrongImages, 0) << "of " << tried;
}

}  // namespace cantelo
