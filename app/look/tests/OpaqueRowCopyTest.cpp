/*
 * Holds CopyOpaqueImage and CopyOpaqueRows to the software renderer's exact pixels. The first two
 * tests draw one picture twice on equal targets, once with drawImageTransformed and once with the
 * copy, and count the pixels that differ. The third gives CopyOpaqueImage placements and drawing
 * states it has to refuse, where false must come with an untouched target. Each test seeds its own
 * Random, so a failing run can be repeated with the same pixels.
 */
#include <gtest/gtest.h>

#include "app/look/OpaqueRowCopy.h"

#include <vector>

namespace cantelo {

namespace {

using namespace juce;

constexpr int kCopyTargetWidth = 160;
constexpr int kCopyTargetHeight = 110;

// The image starts uncleared, so the loops have to set every pixel. With opaque set, alpha is 255
// and no second number is drawn, so the two modes use up random at different rates.
Image NoiseImage(Image::PixelFormat format, int width, int height, bool opaque, Random& random) {
    Image image(format, width, height, false, SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(x, y,
                             Colour(static_cast<uint32>(random.nextInt()))
                                 .withAlpha(opaque ? uint8(255) : static_cast<uint8>(random.nextInt(256))));
    return image;
}

// Compares over a's size alone, so the two images are expected to be equally large, as copies of
// one image are.
int PixelsNotEqual(const Image& a, const Image& b) {
    int unequal = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) unequal += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return unequal;
}

RectangleList<int> ClipList(std::initializer_list<Rectangle<int>> rectangles) {
    RectangleList<int> clip;
    for (const auto& r : rectangles) clip.add(r);
    return clip;
}

struct CopySetting {
    const char* what;
    Image::PixelFormat target;
    Image::PixelFormat picture;
    int scale;
    Point<int> origin;        // in the user's units, as a window's region gives it
    Point<int> at;            // where the picture's corner lies, in the user's units
    RectangleList<int> clip;  // in the user's units; empty for none
};

std::vector<CopySetting> CopySettings() {
    RectangleList<int> holed(Rectangle<int>(0, 0, 150, 100));
    // The hole splits the clip into several rectangles around x 40 to 65 and y 30 to 50, where the
    // noise has to stay as it was.
    holed.subtract(Rectangle<int>(40, 30, 25, 20));
    const RectangleList<int> lShape = ClipList({{0, 0, 60, 40}, {60, 0, 90, 95}});
    return {
        {"RGB picture onto ARGB at 1x", Image::ARGB, Image::RGB, 1, {0, 0}, {5, 3}, {}},
        {"RGB picture onto ARGB at 2x, moved origin", Image::ARGB, Image::RGB, 2, {7, 5}, {3, 2}, {}},
        {"ARGB picture onto ARGB at 2x, L-shaped clip", Image::ARGB, Image::ARGB, 2, {4, 1}, {0, 0}, lShape},
        {"ARGB picture onto RGB at 3x, holed clip", Image::RGB, Image::ARGB, 3, {1, 2}, {2, 4}, holed},
        {"RGB picture onto RGB at 1x, reaching off the target", Image::RGB, Image::RGB, 1, {0, 0}, {-20, 60}, {}},
        {"RGB picture onto ARGB at 2x, clip inside the picture",
         Image::ARGB,
         Image::RGB,
         2,
         {0, 0},
         {0, 0},
         ClipList({{23, 17, 50, 31}})},
    };
}

}  // namespace

TEST(OpaqueRowCopy, GivesTheRenderersOwnPixelsForAnOpaquePictureOnWholePixels) {
    Random random(981);
    for (const CopySetting& s : CopySettings()) {
        SCOPED_TRACE(s.what);
        // The picture grows with the scale so that each of its pixels lands on one target pixel.
        // At 3x it is 210 by 135; placement shrinks it to 70 by 45 user units and the transform
        // brings it back to 210 by 135. With origin {1, 2} and at {2, 4}, its corner falls on
        // target pixel (9, 18).
        const int pictureWidth = 70 * s.scale, pictureHeight = 45 * s.scale;
        const Image picture = NoiseImage(s.picture, pictureWidth, pictureHeight, true, random);
        const Image noise = NoiseImage(s.target, kCopyTargetWidth * s.scale, kCopyTargetHeight * s.scale,
                                       s.target == Image::RGB, random);
        Image byRenderer = noise.createCopy(), byCopy = noise.createCopy();
        const auto placement = AffineTransform::scale(1.0f / static_cast<float>(s.scale))
                                   .translated(static_cast<float>(s.at.x), static_cast<float>(s.at.y));
        const auto prepare = [&](Graphics& g) {
            // The scale comes first, so that the origin and clip after it are read in user units:
            // origin {7, 5} at 2x moves the drawing by 14 and 10 target pixels.
            g.addTransform(AffineTransform::scale(static_cast<float>(s.scale)));
            g.setOrigin(s.origin);
            if (!s.clip.isEmpty()) g.reduceClipRegion(s.clip);
        };
        {
            Graphics g(byRenderer);
            prepare(g);
            g.drawImageTransformed(picture, placement);
        }
        {
            Graphics g(byCopy);
            prepare(g);
            // A refusal ends the test here, before any pixels are compared, and leaves the
            // remaining settings unrun.
            ASSERT_TRUE(CopyOpaqueImage(g, picture, placement));
        }
        EXPECT_EQ(PixelsNotEqual(byRenderer, byCopy), 0);
    }
}

// Rows may share their pixels: each row of the picture is read where rowPixels says.
TEST(OpaqueRowCopy, CopiesEachRowFromWhereItsPixelsLie) {
    Random random(982);
    const Image distinct = NoiseImage(Image::ARGB, 90, 5, true, random);
    std::vector<int> rowOf(60);
    // Sixty rows pick from five, so many share one line of distinct; whole spells the same picture
    // out for the renderer.
    for (auto& row : rowOf) row = random.nextInt(5);
    Image whole(Image::ARGB, 90, 60, false, SoftwareImageType());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) whole.setPixelAt(x, y, distinct.getPixelAt(x, rowOf[static_cast<size_t>(y)]));

    Image byRenderer(Image::ARGB, 120, 80, true, SoftwareImageType()), byRows = byRenderer.createCopy();
    const auto placement = AffineTransform::translation(11.0f, 7.0f);
    {
        Graphics g(byRenderer);
        g.drawImageTransformed(whole, placement);
    }
    {
        Graphics g(byRows);
        // The row pointers lead into distinct through this object, and the lambda holds it and
        // rowOf by reference, so all of them have to live until CopyOpaqueRows returns.
        const Image::BitmapData pixels(distinct, Image::BitmapData::readOnly);
        OpaqueRows rows;
        rows.width = 90;
        rows.height = 60;
        rows.format = Image::ARGB;
        rows.rowPixels = [&](int row) -> const uint8* {
            return pixels.getLinePointer(rowOf[static_cast<size_t>(row)]);
        };
        ASSERT_TRUE(CopyOpaqueRows(g, rows, placement));
    }
    EXPECT_EQ(PixelsNotEqual(byRenderer, byRows), 0);
}

TEST(OpaqueRowCopy, DrawsNothingAndSaysSoWhereItCannotPromiseThosePixels) {
    struct Case {
        const char* what;
        AffineTransform transform;
        AffineTransform placement;
        float opacity;
        bool pathClip;
    };
    // Each case breaks one condition and leaves the rest plain, with {} as the identity. At scale
    // 1.001 the 30-pixel picture comes to 30.03 pixels, and even that small a drift has to be
    // refused.
    const Case cases[] = {
        {"a picture off whole pixels", {}, AffineTransform::translation(3.5f, 2.0f), 1.0f, false},
        {"a picture scaled on the target", AffineTransform::scale(2.0f), {}, 1.0f, false},
        {"a picture nearly but not exactly one to one", {}, AffineTransform::scale(1.001f), 1.0f, false},
        {"a rotated transform", AffineTransform::rotation(0.2f), {}, 1.0f, false},
        {"a picture drawn half transparent", {}, {}, 0.5f, false},
        {"a clip that is not rectangles", {}, {}, 1.0f, true},
    };
    Random random(983);
    const Image picture = NoiseImage(Image::RGB, 30, 30, true, random);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image(Image::ARGB, 60, 60, true, SoftwareImageType());
        Graphics g(image);
        g.addTransform(c.transform);
        if (c.pathClip) {
            Path circle;
            circle.addEllipse(5.0f, 5.0f, 40.0f, 40.0f);
            g.reduceClipRegion(circle);
        }
        g.setOpacity(c.opacity);
        EXPECT_FALSE(CopyOpaqueImage(g, picture, c.placement));
        // The target began cleared, so a pixel other than Colour(), which is transparent black,
        // was written by the refused call.
        int touched = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) touched += image.getPixelAt(x, y) != Colour() ? 1 : 0;
        EXPECT_EQ(touched, 0);
    }
}

}  // namespace cantelo
