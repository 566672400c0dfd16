#include <gtest/gtest.h>

#include "app/look/BandedPaintPass.h"
#include "app/look/RepeatedRowPaint.h"
#include "app/look/SparseTransparencyLayer.h"
#include "app/look/tests/ImageProbe.h"

#include <memory>
#include <random>
#include <vector>

namespace cantelo {

namespace {

using namespace juce;

// A target format, scale and clip the layer is painted into.
struct LayerCase {
    const char* what;
    Image::PixelFormat format;
    int scale;
    Rectangle<int> clip;
};

// A child of the translucent layer: thin anti-aliased lines, a curve, text and a
// half-transparent box, somewhere along the layer's width.
class Strokes : public Component {
public:
    void paint(Graphics& g) override {
        const auto h = static_cast<float>(getHeight());
        g.setColour(Colour(0xffe03040));
        for (float x = offset; x < static_cast<float>(getWidth()); x += 13.7f) g.fillRect(x - 0.5f, 0.0f, 1.0f, h);
        Path curve;
        curve.startNewSubPath(offset, h * 0.8f);
        curve.cubicTo(60.0f + offset, -20.0f, 120.0f, h + 30.0f, static_cast<float>(getWidth()) - offset, h * 0.3f);
        g.setColour(Colour(0xff8050ff));
        g.strokePath(curve, PathStrokeType(1.5f));
        g.setColour(Colour(0x70ffffff));
        g.fillRect(Rectangle<float>(offset + 20.5f, h - 30.0f, 55.3f, 21.0f));
        g.setColour(Colours::black);
        g.setFont(14.0f);
        g.drawText("s,a", Rectangle<float>(offset + 22.0f, h - 28.0f, 40.0f, 18.0f), Justification::centredLeft);
    }
    float offset = 3.25f;
};

// What lies beneath (bands and a gradient, so that every blend shows) and, over it, a
// layer at half alpha holding two children that overlap.
struct Stack : Component {
    Stack() {
        setSize(300, 160);
        addAndMakeVisible(layer);
        layer.setBounds(12, 9, 270, 140);
        layer.setAlpha(0.5f);
        for (auto* child : {&first, &second}) {
            layer.addAndMakeVisible(*child);
            child->setBounds(layer.getLocalBounds());
        }
        second.offset = 41.6f;
    }
    void paint(Graphics& g) override {
        g.setGradientFill(ColourGradient(Colour(0xff203048), 0.0f, 0.0f, Colour(0xff605020), 0.0f, 160.0f, false));
        g.fillAll();
        g.setColour(Colour(0xff383838));
        for (int y = 0; y < getHeight(); y += 14) g.fillRect(0, y, getWidth(), 7);
    }
    Component layer;
    Strokes first, second;
};

// Paints the stack into a target of a format at a scale, the layer either through the
// sparse layer or through JUCE's own transparency layer, within a clip.
Image PaintStack(Stack& stack, SparseTransparencyLayer* sparse, Image::PixelFormat format, int scale,
                 Rectangle<int> clip) {
    Image image(format, stack.getWidth() * scale, stack.getHeight() * scale, true, SoftwareImageType());
    Graphics g(image);
    g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
    g.fillAll(Colour(0xff0a0a0a));
    g.reduceClipRegion(clip);
    stack.paint(g);
    Graphics::ScopedSaveState state(g);
    // As a parent paints a child: clipped to it, from its origin.
    if (!g.reduceClipRegion(stack.layer.getBounds())) return image;
    g.setOrigin(stack.layer.getPosition());
    if (sparse == nullptr || !sparse->Paint(g, stack.layer)) stack.layer.paintEntireComponent(g, false);
    // What is drawn next lands on the target, placed and clipped as before the layer.
    g.setColour(Colour(0xc0f0e0d0));
    g.fillRect(Rectangle<float>(-20.5f, 100.25f, 90.0f, 60.0f));
    return image;
}

// Random children of a layer over random bands: full-height lines painted as one
// repeated row, boxes many rows high and a stroked curve, each moved from frame to frame.
struct RandomShapes {
    struct Line {
        float x;
        Colour colour;
    };
    struct Box {
        Rectangle<float> area;
        Colour colour;
    };
    std::vector<Line> lines;
    std::vector<Box> boxes;
    std::vector<Point<float>> curve;
};

Colour RandomColour(std::mt19937& random, bool opaque) {
    const auto alpha = opaque ? uint8(255) : static_cast<uint8>(40 + random() % 216);
    return Colour(static_cast<uint8>(random()), static_cast<uint8>(random()), static_cast<uint8>(random()), alpha);
}

float RandomIn(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

class RandomLines : public Component {
public:
    void paint(Graphics& g) override {
        const auto paintLines = [this](Graphics& row, float top, float height) {
            for (const auto& line : shapes->lines) {
                row.setColour(line.colour);
                row.fillRect(line.x, top, 1.0f, height);
            }
        };
        ++paints;
        const auto paintRow = [&](Graphics& row, float top, float height) {
            ++rowsPainted;
            paintLines(row, top, height);
        };
        if (!PaintRepeatedRow(g, getLocalBounds(), paintRow, keepsRow ? &kept : nullptr))
            paintLines(g, 0.0f, static_cast<float>(getHeight()));
    }
    const RandomShapes* shapes = nullptr;
    // Whether the row painted for one band of a layer serves the layer's other bands.
    bool keepsRow = false;
    KeptRepeatedRow kept;
    int paints = 0, rowsPainted = 0;
};

class RandomBoxesAndCurve : public Component {
public:
    void paint(Graphics& g) override {
        for (const auto& box : shapes->boxes) {
            g.setColour(box.colour);
            g.fillRect(box.area);
        }
        Path path;
        for (const auto& at : shapes->curve) path.isEmpty() ? path.startNewSubPath(at) : path.lineTo(at);
        g.setColour(Colour(0xe060d0ff));
        g.strokePath(path, PathStrokeType(1.5f));
    }
    const RandomShapes* shapes = nullptr;
};

struct RandomStack : Component {
    explicit RandomStack(std::mt19937& random) {
        setSize(330, 190);
        addAndMakeVisible(layer);
        layer.setBounds(7, 5, 311, 176);
        layer.setAlpha(0.5f);
        lines.shapes = &shapes;
        boxes.shapes = &shapes;
        for (auto* child : {static_cast<Component*>(&lines), static_cast<Component*>(&boxes)}) {
            layer.addAndMakeVisible(*child);
            child->setBounds(layer.getLocalBounds());
        }
        for (int y = 0; y < getHeight();) {
            const int height = 1 + static_cast<int>(random() % 14);
            bands.push_back({Rectangle<float>(0.0f, static_cast<float>(y), static_cast<float>(getWidth()),
                                              static_cast<float>(height)),
                             RandomColour(random, true)});
            y += height;
        }
        for (int k = 0; k < 6; ++k)
            bands.push_back({Rectangle<float>(RandomIn(random, 0.0f, 300.0f), RandomIn(random, 0.0f, 170.0f),
                                              RandomIn(random, 5.0f, 80.0f), RandomIn(random, 3.0f, 20.0f)),
                             RandomColour(random, k % 2 == 0)});
        for (float x = RandomIn(random, 0.0f, 3.0f); x < 311.0f; x += RandomIn(random, 0.7f, 9.0f))
            shapes.lines.push_back({x, RandomColour(random, random() % 3 == 0)});
        for (int k = 0; k < 5; ++k)
            shapes.boxes.push_back({Rectangle<float>(RandomIn(random, -10.0f, 300.0f), RandomIn(random, -10.0f, 160.0f),
                                                     RandomIn(random, 2.0f, 120.0f), RandomIn(random, 1.0f, 90.0f)),
                                    RandomColour(random, random() % 2 == 0)});
        for (float x = 0.0f; x < 311.0f; x += RandomIn(random, 4.0f, 30.0f))
            shapes.curve.push_back({x, RandomIn(random, 0.0f, 176.0f)});
    }
    // Every shape moved by a little or far, up, down and sideways.
    void Move(std::mt19937& random) {
        const float far = random() % 2 == 0 ? 1.0f : 25.0f;
        for (auto& line : shapes.lines) line.x += RandomIn(random, -far, far) / 4.0f;
        for (auto& box : shapes.boxes)
            box.area += Point<float>(RandomIn(random, -far, far), RandomIn(random, -far, far));
        for (auto& at : shapes.curve) at.y += RandomIn(random, -far, far);
    }
    void paint(Graphics& g) override {
        for (const auto& band : bands) {
            g.setColour(band.colour);
            g.fillRect(band.area);
        }
    }
    struct Band {
        Rectangle<float> area;
        Colour colour;
    };
    std::vector<Band> bands;
    RandomShapes shapes;
    Component layer;
    RandomLines lines;
    RandomBoxesAndCurve boxes;
};

Image PaintRandomStack(RandomStack& stack, SparseTransparencyLayer* sparse, Image::PixelFormat format, int scale,
                       Rectangle<int> clip) {
    Image image(format, stack.getWidth() * scale, stack.getHeight() * scale, true, SoftwareImageType());
    Graphics g(image);
    g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
    g.reduceClipRegion(clip);
    stack.paint(g);
    Graphics::ScopedSaveState state(g);
    if (!g.reduceClipRegion(stack.layer.getBounds())) return image;
    g.setOrigin(stack.layer.getPosition());
    if (sparse == nullptr || !sparse->Paint(g, stack.layer)) stack.layer.paintEntireComponent(g, false);
    return image;
}

}  // namespace

// The layer's pixels are JUCE's to the last bit, in both target formats, at 1x and 2x,
// whole and within a clip, and again after the children moved (so rows the kept image
// held before must be clear); what is drawn after it too.
TEST(SparseTransparencyLayer, BlendsTheSamePixelsAsJuceOwnTransparencyLayer) {
    const LayerCase cases[] = {
        {"ARGB at 1x, whole", Image::ARGB, 1, {0, 0, 300, 160}},
        {"ARGB at 2x, whole", Image::ARGB, 2, {0, 0, 300, 160}},
        {"RGB at 1x, whole", Image::RGB, 1, {0, 0, 300, 160}},
        {"RGB at 2x, whole", Image::RGB, 2, {0, 0, 300, 160}},
        {"ARGB at 2x, a strip", Image::ARGB, 2, {37, 20, 90, 61}},
        {"RGB at 1x, a strip", Image::RGB, 1, {140, 0, 51, 160}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Stack stack;
        SparseTransparencyLayer sparse;
        for (const float moved : {0.0f, 17.3f, 60.0f}) {
            SCOPED_TRACE(moved);
            stack.first.offset += moved;
            stack.second.offset -= moved / 2.0f;
            const Image ours = PaintStack(stack, &sparse, c.format, c.scale, c.clip);
            const Image juces = PaintStack(stack, nullptr, c.format, c.scale, c.clip);
            EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
        }
    }
}

// A new size of the layer (a window resized) gives a new image, with nothing of the old.
TEST(SparseTransparencyLayer, ALayerOfANewSizeStartsClear) {
    Stack stack;
    SparseTransparencyLayer sparse;
    PaintStack(stack, &sparse, Image::ARGB, 2, stack.getLocalBounds());
    stack.layer.setBounds(20, 30, 200, 100);
    for (auto* child : {&stack.first, &stack.second}) child->setBounds(stack.layer.getLocalBounds());
    const Image ours = PaintStack(stack, &sparse, Image::ARGB, 2, stack.getLocalBounds());
    const Image juces = PaintStack(stack, nullptr, Image::ARGB, 2, stack.getLocalBounds());
    EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
}

// Where the blend would not be JUCE's (an opaque or invisible layer), it leaves the
// painting to the caller.
TEST(SparseTransparencyLayer, LeavesOpaqueAndInvisibleLayersToTheCaller) {
    for (const float alpha : {1.0f, 0.0f, 0.999f}) {
        SCOPED_TRACE(alpha);
        Stack stack;
        stack.layer.setAlpha(alpha);
        SparseTransparencyLayer sparse;
        Image image(Image::ARGB, 300, 160, true);
        Graphics g(image);
        EXPECT_FALSE(sparse.Paint(g, stack.layer));
        EXPECT_TRUE(ImageProbe::SameImages(image, Image(Image::ARGB, 300, 160, true)));
    }
}

}  // namespace cantelo

namespace cantelo {

// Random lines, boxes and curves over random bands, moved frame after frame by a little
// and far, give JUCE's own pixels to the last bit in both target formats, at 1x and 2x,
// whole and within a clip: what the layer reuses from row to row is only ever what the
// row would have been given anyway.
TEST(SparseTransparencyLayer, RandomChildrenMovedFrameAfterFrameShowJucesOwnPixels) {
    const LayerCase cases[] = {
        {"ARGB at 1x, whole", Image::ARGB, 1, {0, 0, 330, 190}},
        {"ARGB at 2x, whole", Image::ARGB, 2, {0, 0, 330, 190}},
        {"RGB at 1x, whole", Image::RGB, 1, {0, 0, 330, 190}},
        {"RGB at 2x, whole", Image::RGB, 2, {0, 0, 330, 190}},
        {"ARGB at 2x, a clip", Image::ARGB, 2, {41, 17, 203, 97}},
        {"RGB at 1x, a clip", Image::RGB, 1, {3, 60, 150, 130}},
        {"ARGB at 1x, a clip", Image::ARGB, 1, {100, 0, 77, 190}},
        {"RGB at 2x, a clip", Image::RGB, 2, {0, 33, 330, 64}},
    };
    std::mt19937 random(25);
    for (const LayerCase& c : cases)
        for (int seed = 0; seed < 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << ", stack " << seed);
            RandomStack stack(random);
            SparseTransparencyLayer sparse;
            for (int frame = 0; frame < 5; ++frame) {
                SCOPED_TRACE(frame);
                const Image ours = PaintRandomStack(stack, &sparse, c.format, c.scale, c.clip);
                const Image juces = PaintRandomStack(stack, nullptr, c.format, c.scale, c.clip);
                EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
                stack.Move(random);
            }
        }
}

}  // namespace cantelo

namespace cantelo {

namespace {

// A layer painted in bands of a height, the repeated row kept from band to band or not.
struct BandCase {
    const char* what;
    Image::PixelFormat format;
    int scale;
    Rectangle<int> clip;
    int bandRows;
    bool keepsRow;
};

}  // namespace

// Bands of any height, children straddling their edges (a band of one row, bands cutting
// through boxes, curves and the repeated lines), give JUCE's own pixels frame after frame;
// a row kept from band to band is painted once a paint.
TEST(SparseTransparencyLayer, ChildrenStraddlingBandEdgesShowJucesOwnPixels) {
    const BandCase cases[] = {
        {"ARGB at 2x, bands of 1 row", Image::ARGB, 2, {0, 0, 330, 190}, 1, true},
        {"ARGB at 2x, bands of 3 rows", Image::ARGB, 2, {0, 0, 330, 190}, 3, true},
        {"RGB at 1x, bands of 16 rows", Image::RGB, 1, {0, 0, 330, 190}, 16, true},
        {"ARGB at 1x, bands of 37 rows, a clip", Image::ARGB, 1, {41, 17, 203, 97}, 37, true},
        {"RGB at 2x, bands of 37 rows, a clip", Image::RGB, 2, {3, 60, 150, 130}, 37, true},
        {"ARGB at 2x, bands of 100 rows", Image::ARGB, 2, {0, 0, 330, 190}, 100, true},
        {"ARGB at 2x, bands of 100 rows, the row painted each band", Image::ARGB, 2, {0, 0, 330, 190}, 100, false},
        {"RGB at 2x, bands of 7 rows, the row painted each band", Image::RGB, 2, {0, 0, 330, 190}, 7, false},
        {"RGB at 2x, bands of 7 rows, a clip", Image::RGB, 2, {0, 33, 330, 64}, 7, true},
        {"ARGB at 2x, one band", Image::ARGB, 2, {0, 0, 330, 190}, 1000, true},
    };
    std::mt19937 random(98);
    for (const BandCase& c : cases)
        for (int seed = 0; seed < 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << ", stack " << seed);
            RandomStack stack(random);
            stack.lines.keepsRow = c.keepsRow;
            SparseTransparencyLayer sparse(c.bandRows);
            for (int frame = 0; frame < 4; ++frame) {
                SCOPED_TRACE(frame);
                stack.lines.paints = stack.lines.rowsPainted = 0;
                const Image ours = PaintRandomStack(stack, &sparse, c.format, c.scale, c.clip);
                const int paints = stack.lines.paints, rowsPainted = stack.lines.rowsPainted;
                const Image juces = PaintRandomStack(stack, nullptr, c.format, c.scale, c.clip);
                EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
                if (c.keepsRow && paints > 0) EXPECT_LE(rowsPainted, 1);
                if (!c.keepsRow) EXPECT_EQ(rowsPainted, paints);
                stack.Move(random);
            }
        }
}

// Each layer paint opens a number of its own, kept through its bands and gone after it.
TEST(SparseTransparencyLayer, EachPaintHasItsOwnBandedPass) {
    struct Recorder : Component {
        void paint(Graphics& g) override {
            passes.push_back(BandedPaintPass::Current());
            g.setColour(Colours::red);
            g.fillRect(getLocalBounds().reduced(2));
        }
        std::vector<std::uint64_t> passes;
    };
    Component layer;
    Recorder child;
    layer.setBounds(0, 0, 40, 40);
    layer.setAlpha(0.5f);
    layer.addAndMakeVisible(child);
    child.setBounds(layer.getLocalBounds());
    SparseTransparencyLayer sparse(8);
    Image image(Image::ARGB, 40, 40, true, SoftwareImageType());
    std::vector<std::uint64_t> firsts;
    for (int paint = 0; paint < 2; ++paint) {
        child.passes.clear();
        Graphics g(image);
        ASSERT_TRUE(sparse.Paint(g, layer));
        ASSERT_EQ(child.passes.size(), 5u);
        for (const auto pass : child.passes) EXPECT_EQ(pass, child.passes.front());
        EXPECT_NE(child.passes.front(), 0u);
        firsts.push_back(child.passes.front());
    }
    EXPECT_NE(firsts[0], firsts[1]);
    EXPECT_EQ(BandedPaintPass::Current(), 0u);
}

// A layer small enough to stay in the cache whole is painted in one band, a larger one in
// bands of the default height; a layer given a band height is cut into such bands whatever
// its size.
TEST(SparseTransparencyLayer, OnlyALayerTooLargeForTheCacheIsPaintedInBands) {
    struct Counter : Component {
        void paint(Graphics& g) override {
            ++paints;
            g.setColour(Colours::red);
            g.fillRect(getLocalBounds().reduced(2));
        }
        int paints = 0;
    };
    struct SizeCase {
        const char* what;
        int width, height;
        int bandRows;  // 0: the default
        int paints;
    };
    const int rows = SparseTransparencyLayer::kBandRows;
    const int widest = SparseTransparencyLayer::kMostPixelsInOneBand / (4 * rows);
    const SizeCase cases[] = {
        {"at the most pixels of one band", widest, 4 * rows, 0, 1},
        {"a row more", widest, 4 * rows + 1, 0, 5},
        {"small, given bands", 40, 40, 8, 5},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Component layer;
        Counter child;
        layer.setBounds(0, 0, c.width, c.height);
        layer.setAlpha(0.5f);
        layer.addAndMakeVisible(child);
        child.setBounds(layer.getLocalBounds());
        auto sparse = c.bandRows == 0 ? std::make_unique<SparseTransparencyLayer>()
                                      : std::make_unique<SparseTransparencyLayer>(c.bandRows);
        Image image(Image::ARGB, c.width, c.height, true, SoftwareImageType());
        Graphics g(image);
        ASSERT_TRUE(sparse->Paint(g, layer));
        EXPECT_EQ(child.paints, c.paints);
    }
}

}  // namespace cantelo
