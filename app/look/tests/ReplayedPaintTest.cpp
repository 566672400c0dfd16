#include <gtest/gtest.h>

#include "app/look/ReplayedPaint.h"

#include <functional>

namespace cantelo {

namespace {

using namespace juce;

Image NoiseBeneath(Image::PixelFormat format, int width, int height, Random& random) {
    Image image(format, width, height, false, SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt(
                x, y,
                Colour(static_cast<uint32>(random.nextInt()))
                    .withAlpha(format == Image::RGB ? uint8(255) : static_cast<uint8>(random.nextInt(256))));
    return image;
}

// Shapes of every kind, blended over what lies beneath: rounded rectangles reaching past the
// area, text, a translucent ellipse.
void SomeShapes(Graphics& g, Colour tint) {
    g.setColour(tint);
    g.fillRoundedRectangle(-2.0f, 3.3f, 64.0f, 17.6f, 3.0f);
    g.setColour(Colours::black.withAlpha(0.6f));
    g.fillEllipse(7.25f, 9.5f, 30.0f, 41.0f);
    g.setColour(Colours::white);
    g.setFont(14.0f);
    g.drawText("C4", Rectangle<float>(20.0f, 30.0f, 40.0f, 16.0f), Justification::centred, true);
}

int Unequal(const Image& a, const Image& b) {
    int unequal = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) unequal += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return unequal;
}

}  // namespace

// Frame after frame, the area painted through the kept paint shows what painting it
// straight shows: copied where nothing it reads or lies beneath it changed, painted again
// where the state, the pixels beneath, the transform or the target's format changed.
TEST(ReplayedPaint, ShowsWhatPaintingShowsAndCopiesOnlyWhereNothingChanged) {
    Random random(986);
    const Rectangle<int> area(0, 0, 60, 50);
    ReplayedPaint kept;
    struct Frame {
        const char* what;
        Image::PixelFormat format;
        int scale;
        Point<int> origin;
        juce::int64 state;
        bool newBeneath;
        bool replayed;
    };
    const Frame frames[] = {
        {"the first paint", Image::ARGB, 2, {5, 3}, 1, false, false},
        {"the same again", Image::ARGB, 2, {5, 3}, 1, false, true},
        {"and again", Image::ARGB, 2, {5, 3}, 1, false, true},
        {"other pixels beneath", Image::ARGB, 2, {5, 3}, 1, true, false},
        {"the same over those", Image::ARGB, 2, {5, 3}, 1, false, true},
        {"another state", Image::ARGB, 2, {5, 3}, 2, false, false},
        {"moved on the target", Image::ARGB, 2, {6, 3}, 2, false, false},
        {"another scale", Image::ARGB, 1, {6, 3}, 2, false, false},
        {"an RGB target", Image::RGB, 1, {6, 3}, 2, false, false},
        {"the same on it", Image::RGB, 1, {6, 3}, 2, false, true},
    };
    Image beneath[2] = {NoiseBeneath(Image::ARGB, 160, 120, random), NoiseBeneath(Image::RGB, 160, 120, random)};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        Image& under = beneath[f.format == Image::RGB ? 1 : 0];
        if (f.newBeneath) under = NoiseBeneath(f.format, 160, 120, random);
        const Colour tint(f.state == 1 ? 0xffe0a040 : 0xcc4080f0);
        Image straight = under.createCopy(), replayed = under.createCopy();
        const auto prepare = [&](Graphics& g) {
            g.addTransform(AffineTransform::scale(static_cast<float>(f.scale)));
            g.setOrigin(f.origin);
            g.reduceClipRegion(area);
        };
        {
            Graphics g(straight);
            prepare(g);
            SomeShapes(g, tint);
        }
        const int before = kept.GetReplays();
        {
            Graphics g(replayed);
            prepare(g);
            kept.Paint(g, area, {f.state}, [&](Graphics& inner) { SomeShapes(inner, tint); });
        }
        EXPECT_EQ(Unequal(straight, replayed), 0);
        EXPECT_EQ(kept.GetReplays() - before, f.replayed ? 1 : 0);
    }
}

// Where the clip is not exactly the area, the paint could reach elsewhere or be cut: it is
// painted, never copied.
TEST(ReplayedPaint, PaintsWhereTheClipIsNotExactlyTheArea) {
    Random random(987);
    const Rectangle<int> area(0, 0, 60, 50);
    const Image under = NoiseBeneath(Image::ARGB, 80, 70, random);
    ReplayedPaint kept;
    for (const Rectangle<int> clip : {Rectangle<int>(0, 0, 60, 50), Rectangle<int>(0, 0, 30, 50),
                                      Rectangle<int>(0, 0, 30, 50), Rectangle<int>(0, 0, 70, 60)}) {
        Image straight = under.createCopy(), replayed = under.createCopy();
        {
            Graphics g(straight);
            g.reduceClipRegion(clip);
            SomeShapes(g, Colours::orange);
        }
        {
            Graphics g(replayed);
            g.reduceClipRegion(clip);
            kept.Paint(g, area, {7}, [&](Graphics& inner) { SomeShapes(inner, Colours::orange); });
        }
        EXPECT_EQ(Unequal(straight, replayed), 0) << clip.toString();
    }
    EXPECT_EQ(kept.GetReplays(), 0);
}

// A paint that first fills its area with an opaque colour is copied over whatever lies
// beneath, frame after frame, and painted again when its state, the transform or the
// target's format changes; what it shows is what painting it straight shows.
TEST(ReplayedPaint, APaintCoveringItsAreaIsCopiedOverAnyPixelsBeneath) {
    Random random(988);
    const Rectangle<int> area(0, 0, 60, 50);
    ReplayedPaint kept;
    struct Frame {
        const char* what;
        Image::PixelFormat format;
        int scale;
        juce::int64 state;
        bool replayed;
    };
    const Frame frames[] = {
        {"the first paint", Image::ARGB, 2, 1, false},
        {"the same over other pixels", Image::ARGB, 2, 1, true},
        {"and again", Image::ARGB, 2, 1, true},
        {"another state", Image::ARGB, 2, 2, false},
        {"the same again", Image::ARGB, 2, 2, true},
        {"another scale", Image::ARGB, 1, 2, false},
        {"an RGB target", Image::RGB, 1, 2, false},
        {"the same on it", Image::RGB, 1, 2, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        const Image under = NoiseBeneath(f.format, 160, 120, random);
        const Colour tint(f.state == 1 ? 0xffe0a040 : 0xcc4080f0);
        const auto paint = [&](Graphics& g) {
            g.fillAll(Colour(0xff303038));
            SomeShapes(g, tint);
        };
        Image straight = under.createCopy(), replayed = under.createCopy();
        const auto prepare = [&](Graphics& g) {
            g.addTransform(AffineTransform::scale(static_cast<float>(f.scale)));
            g.setOrigin({4, 7});
            g.reduceClipRegion(area);
        };
        {
            Graphics g(straight);
            prepare(g);
            paint(g);
        }
        const int before = kept.GetReplays();
        {
            Graphics g(replayed);
            prepare(g);
            kept.Paint(g, area, {f.state}, paint, true);
        }
        EXPECT_EQ(Unequal(straight, replayed), 0);
        EXPECT_EQ(kept.GetReplays() - before, f.replayed ? 1 : 0);
    }
}

}  // namespace cantelo
