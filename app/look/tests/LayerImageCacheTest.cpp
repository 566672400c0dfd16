#include <gtest/gtest.h>

#include <cstdlib>

#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

using namespace juce;

// A layer with a solid band, anti-aliased strokes crossing it and the empty space beside
// it, and a spot that moves; disabled it paints its band grey.
class Sketch : public Component {
public:
    void paint(Graphics& g) override {
        ++paints;
        lastClip = g.getClipBounds();
        if (isOpaque()) g.fillAll(Colour(0xff102030));
        g.setColour(isEnabled() ? Colour(0xff3060c0) : Colour(0xff808080));
        g.fillRect(getLocalBounds().withWidth(getWidth() / 3));
        g.setColour(Colour(0xc0ffa040));
        Path curve;
        curve.startNewSubPath(0.0f, static_cast<float>(getHeight()));
        curve.cubicTo(80.0f, -40.0f, 140.0f, 200.0f, static_cast<float>(getWidth()), 10.0f);
        g.strokePath(curve, PathStrokeType(2.5f));
        g.setColour(Colour(0x80000000 | colour));
        g.fillEllipse(spot.toFloat());
    }
    Rectangle<int> spot{150, 40, 17, 13};
    uint32 colour = 0x20e020;
    int paints = 0;
    Rectangle<int> lastClip;
};

// The layer over a background of its own, inside a parent, as a view stacks them.
struct Stage {
    Stage() {
        parent.setSize(260, 150);
        parent.addAndMakeVisible(layer);
        layer.setBounds(10, 20, 230, 110);
        cache = &LayerImageCache::Attach(layer);
        parent.setVisible(true);
    }
    ~Stage() { LayerImageCache::SetCachingEnabled(true); }

    Image Paint(int scale) {
        Image image(Image::ARGB, parent.getWidth() * scale, parent.getHeight() * scale, true);
        Graphics g(image);
        g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
        g.fillAll(Colour(0xff204020));
        parent.paintEntireComponent(g, false);
        return image;
    }
    Image PaintStraight(int scale) {
        LayerImageCache::SetCachingEnabled(false);
        const int paints = layer.paints;
        Image image = Paint(scale);
        layer.paints = paints;
        LayerImageCache::SetCachingEnabled(true);
        return image;
    }

    Component parent;
    Sketch layer;
    LayerImageCache* cache = nullptr;
};

// Pixels further apart than rounding can take them in any channel: composing a layer
// over transparent pixels first and then over what lies beneath rounds differently by
// a level or two at anti-aliased edges.
int DifferentPixels(const juce::Image& a, const juce::Image& b) {
    constexpr int kRounding = 2;
    if (a.getBounds() != b.getBounds()) return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const bool apart =
                std::abs(p.getRed() - q.getRed()) > kRounding || std::abs(p.getGreen() - q.getGreen()) > kRounding ||
                std::abs(p.getBlue() - q.getBlue()) > kRounding || std::abs(p.getAlpha() - q.getAlpha()) > kRounding;
            count += apart ? 1 : 0;
        }
    return count;
}

// Pixels that differ at all, in the area of both images.
int UnequalPixels(const juce::Image& a, const juce::Image& b, const juce::Rectangle<int>& area) {
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x) count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

}  // namespace

TEST(LayerImageCache, DrawsTheSamePixelsAsAStraightPaintAndPaintsTheLayerOnce) {
    struct Case {
        const char* what;
        int scale;
        float alpha;
        bool opaque;
    };
    const Case cases[] = {{"at 1x", 1, 1.0f, false},
                          {"at 2x", 2, 1.0f, false},
                          {"half transparent at 1x", 1, 0.5f, false},
                          {"half transparent at 2x", 2, 0.5f, false},
                          {"a layer that paints everything, opaque", 1, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.layer.setAlpha(c.alpha);
        stage.layer.setOpaque(c.opaque);
        const Image straight = stage.PaintStraight(c.scale);
        EXPECT_EQ(DifferentPixels(stage.Paint(c.scale), straight), 0);
        EXPECT_EQ(DifferentPixels(stage.Paint(c.scale), straight), 0);
        EXPECT_EQ(stage.layer.paints, 1);
        EXPECT_EQ(stage.cache->GetImagePaints(), 1);
    }
}

TEST(LayerImageCache, ARepaintedAreaIsPaintedAgainAndNothingElse) {
    Stage stage;
    stage.Paint(1);
    const Rectangle<int> before = stage.layer.spot;
    stage.layer.spot.translate(30, 25);
    // No repaint yet: the image still shows the spot where it was.
    const Image stale = stage.Paint(1);
    EXPECT_NE(DifferentPixels(stale, stage.PaintStraight(1)), 0);
    EXPECT_EQ(stage.layer.paints, 1);

    stage.layer.repaint(before.getUnion(stage.layer.spot));
    EXPECT_EQ(DifferentPixels(stage.Paint(1), stage.PaintStraight(1)), 0);
    EXPECT_EQ(stage.layer.paints, 2);
    EXPECT_TRUE(before.getUnion(stage.layer.spot).contains(stage.layer.lastClip));
}

TEST(LayerImageCache, ChangesThatAlterThePixelsWithoutARepaintOfTheLayerStillShow) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> change;
        int scaleAfter;
    };
    LookAndFeel_NW otherLook(false);
    const Case cases[] = {
        {"the parent disabled", [](Stage& s) { s.parent.setEnabled(false); }, 1},
        {"another look-and-feel", [&](Stage& s) { s.layer.setLookAndFeel(&otherLook); }, 1},
        {"a new size", [](Stage& s) { s.layer.setSize(200, 90); }, 1},
        {"the screen's scale doubled", [](Stage&) {}, 2},
        {"a repaint of the whole layer",
         [](Stage& s) {
             s.layer.colour = 0xff00ff;
             s.layer.repaint();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.Paint(1);
        c.change(stage);
        EXPECT_EQ(DifferentPixels(stage.Paint(c.scaleAfter), stage.PaintStraight(c.scaleAfter)), 0);
        EXPECT_EQ(stage.layer.paints, 2);
        stage.layer.setLookAndFeel(nullptr);
    }
}

TEST(LayerImageCache, AFractionalScalePaintsTheLayerStraight) {
    Stage stage;
    Image image(Image::ARGB, 390, 225, true);
    for (int i = 0; i < 2; ++i) {
        Graphics g(image);
        g.addTransform(AffineTransform::scale(1.5f));
        stage.parent.paintEntireComponent(g, false);
    }
    EXPECT_EQ(stage.layer.paints, 2);
    EXPECT_EQ(stage.cache->GetImagePaints(), 0);
}

TEST(LayerImageCache, WhileWholeRepaintsComeFrameAfterFrameTheLayerIsPaintedStraightUntilItSettles) {
    struct Case {
        const char* what;
        int scale;
        float alpha;
    };
    const Case cases[] = {{"at 1x", 1, 1.0f}, {"half transparent at 1x", 1, 0.5f}, {"half transparent at 2x", 2, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.layer.setAlpha(c.alpha);
        stage.Paint(c.scale);
        stage.Paint(c.scale);  // settled
        for (int frame = 0; frame < 5; ++frame) {
            stage.layer.spot.translate(3, 0);
            stage.layer.repaint();
            EXPECT_EQ(DifferentPixels(stage.Paint(c.scale), stage.PaintStraight(c.scale)), 0);
        }
        // The first moving frame still went into the image; the others were painted straight.
        EXPECT_EQ(stage.cache->GetImagePaints(), 2);
        // Settled: one more paint into the image, then copies.
        stage.Paint(c.scale);
        stage.Paint(c.scale);
        EXPECT_EQ(stage.cache->GetImagePaints(), 3);
        EXPECT_EQ(DifferentPixels(stage.Paint(c.scale), stage.PaintStraight(c.scale)), 0);
    }
}

// Far from the target's origin a path's edges are rounded differently than near it: an
// opaque layer's image, copied onto the target, shows the straight paint's pixels
// exactly there, and again once the layer has moved on the target.
TEST(LayerImageCache, AnOpaqueLayerFarFromTheTargetsOriginShowsExactlyTheStraightPaint) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Stage stage;
        stage.parent.setSize(1400, 950);
        stage.layer.setOpaque(true);
        for (const juce::Point<int> at : {juce::Point<int>(1137, 823), juce::Point<int>(611, 397)}) {
            stage.layer.setTopLeftPosition(at);
            stage.Paint(scale);  // settled
            const Image kept = stage.Paint(scale);
            EXPECT_EQ(UnequalPixels(kept, stage.PaintStraight(scale), stage.layer.getBounds() * scale), 0);
        }
        EXPECT_EQ(stage.cache->GetImagePaints(), 2);
    }
}

// A window paints each region it repaints into an image of the region's size, with the
// origin at the region's corner: the layer's place on the target moves with the region.
// A part repainted that way is painted alone, into the image as it stands.
TEST(LayerImageCache, APartRepaintedByAWindowThroughAnotherOriginIsPaintedAlone) {
    Stage stage;
    stage.layer.setOpaque(true);
    stage.Paint(1);
    stage.Paint(1);  // settled
    const Rectangle<int> part = stage.layer.spot;
    stage.layer.repaint(part);
    const Rectangle<int> region = part + stage.layer.getPosition();
    Image window(Image::RGB, region.getWidth(), region.getHeight(), true);
    {
        Graphics g(window);
        g.setOrigin(-region.getPosition());
        g.reduceClipRegion(region);
        stage.parent.paintEntireComponent(g, false);
    }
    EXPECT_EQ(stage.layer.paints, 2);
    EXPECT_TRUE(part.contains(stage.layer.lastClip));
    EXPECT_EQ(DifferentPixels(stage.Paint(1), stage.PaintStraight(1)), 0);
}

}  // namespace cantelo

namespace cantelo {

namespace {

// The colour the stage fills beneath its parent, as the layer finds it.
constexpr int kStageFillId = 0x7e57f111;
const juce::Colour kStageFill(0xff204020);

}  // namespace

// A layer that paints only some of its pixels, kept with the fill beneath it in an opaque
// image: copied, it shows exactly the pixels of its straight paint over that fill, and
// again after a change it repainted and after a new colour beneath.
TEST(LayerImageCache, ALayerKeptOverItsBackdropShowsExactlyTheStraightPaint) {
    struct Case {
        const char* what;
        int scale;
        bool moved;
    };
    const Case cases[] = {{"at 1x", 1, false},
                          {"at 2x", 2, false},
                          {"at 2x, far from the origin", 2, true},
                          {"at 1.5x (painted straight)", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        stage.layer.setColour(kStageFillId, kStageFill);
        stage.cache = &LayerImageCache::AttachOverBackdrop(stage.layer, kStageFillId);
        if (c.moved) {
            stage.parent.setSize(1400, 950);
            stage.layer.setTopLeftPosition(1137, 823);
        }
        const auto paint = [&](bool straight) {
            if (c.scale != 0) return straight ? stage.PaintStraight(c.scale) : stage.Paint(c.scale);
            LayerImageCache::SetCachingEnabled(!straight);
            Image image(Image::ARGB, stage.parent.getWidth() * 3 / 2, stage.parent.getHeight() * 3 / 2, true);
            Graphics g(image);
            g.addTransform(AffineTransform::scale(1.5f));
            g.fillAll(kStageFill);
            stage.parent.paintEntireComponent(g, false);
            LayerImageCache::SetCachingEnabled(true);
            return image;
        };
        const float scale = c.scale == 0 ? 1.5f : static_cast<float>(c.scale);
        const Rectangle<int> all = (stage.layer.getBounds().expanded(2).toFloat() * scale).toNearestInt();
        paint(false);
        EXPECT_EQ(UnequalPixels(paint(false), paint(true), all), 0);
        stage.layer.spot.translate(40, 20);
        stage.layer.repaint();
        paint(false);
        EXPECT_EQ(UnequalPixels(paint(false), paint(true), all), 0);
        stage.layer.colour = 0xff00ff;
        stage.layer.repaint(stage.layer.spot);
        EXPECT_EQ(UnequalPixels(paint(false), paint(true), all), 0);
        EXPECT_EQ(stage.cache->GetImagePaints(), c.scale == 0 ? 0 : 3);
    }
}

// The image holds the colour beneath: a new colour is painted again, a translucent one
// leaves the layer painted straight.
TEST(LayerImageCache, ALayerKeptOverItsBackdropFollowsTheBackdropsColour) {
    Stage stage;
    stage.layer.setColour(kStageFillId, Colour(0xff506070));
    stage.cache = &LayerImageCache::AttachOverBackdrop(stage.layer, kStageFillId);
    stage.Paint(2);
    const Rectangle<int> all = stage.parent.getLocalBounds() * 2;
    stage.layer.setColour(kStageFillId, kStageFill);
    EXPECT_EQ(UnequalPixels(stage.Paint(2), stage.PaintStraight(2), all), 0);
    EXPECT_EQ(stage.cache->GetImagePaints(), 2);
    stage.layer.setColour(kStageFillId, kStageFill.withAlpha(0.5f));
    stage.Paint(2);
    EXPECT_EQ(stage.cache->GetImagePaints(), 2);
}

}  // namespace cantelo

namespace cantelo {

namespace {

// A parent that fills the stage's colour beneath its children, leaving out those that
// fill it beneath themselves.
class FillingParent : public juce::Component {
public:
    void paint(juce::Graphics& g) override {
        for (auto* child : getChildren())
            if (LayerImageCache::FillsOwnBackdrop(*child, g, kStageFill)) g.excludeClipRegion(child->getBounds());
        g.fillAll(kStageFill);
    }
};

}  // namespace

// The parent leaves the layer's area to it: kept, painted straight while whole repaints
// come frame after frame, or at a fractional scale, the frame shows the pixels of the
// straight paint over the parent's fill.
TEST(LayerImageCache, AParentThatLeavesAKeptLayerItsAreaStillShowsTheStraightPaint) {
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        FillingParent parent;
        Sketch layer;
        parent.setSize(260, 150);
        parent.addAndMakeVisible(layer);
        layer.setBounds(10, 20, 230, 110);
        layer.setColour(kStageFillId, kStageFill);
        auto& cache = LayerImageCache::AttachOverBackdrop(layer, kStageFillId);
        const auto paint = [&](bool kept) {
            LayerImageCache::SetCachingEnabled(kept);
            Image image(Image::ARGB, juce::roundToInt(260 * scale), juce::roundToInt(150 * scale), true);
            Graphics g(image);
            g.addTransform(AffineTransform::scale(scale));
            parent.paintEntireComponent(g, false);
            LayerImageCache::SetCachingEnabled(true);
            return image;
        };
        const Rectangle<int> all(0, 0, juce::roundToInt(260 * scale), juce::roundToInt(150 * scale));
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_EQ(UnequalPixels(paint(true), paint(false), all), 0);
            layer.spot.translate(3, 1);
            layer.repaint();
        }
        paint(true);
        EXPECT_EQ(UnequalPixels(paint(true), paint(false), all), 0);
        // Placing the layer repainted it whole: the first frame went into the image, the
        // moving ones were painted straight, the settled one into the image again.
        EXPECT_EQ(cache.GetImagePaints(), scale == 1.5f ? 0 : 2);
    }
}

}  // namespace cantelo
