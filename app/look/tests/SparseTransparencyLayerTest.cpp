#include <gtest/gtest.h>

#include "app/look/SparseTransparencyLayer.h"
#include "app/look/tests/ImageProbe.h"

namespace cantelo {

namespace {

using namespace juce;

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

}  // namespace

// The layer's pixels are JUCE's to the last bit, in both target formats, at 1x and 2x,
// whole and within a clip, and again after the children moved (so rows the kept image
// held before must be clear); what is drawn after it too.
TEST(SparseTransparencyLayer, BlendsTheSamePixelsAsJuceOwnTransparencyLayer) {
    struct Case {
        const char* what;
        Image::PixelFormat format;
        int scale;
        Rectangle<int> clip;
    };
    const Case cases[] = {
        {"ARGB at 1x, whole", Image::ARGB, 1, {0, 0, 300, 160}},
        {"ARGB at 2x, whole", Image::ARGB, 2, {0, 0, 300, 160}},
        {"RGB at 1x, whole", Image::RGB, 1, {0, 0, 300, 160}},
        {"RGB at 2x, whole", Image::RGB, 2, {0, 0, 300, 160}},
        {"ARGB at 2x, a strip", Image::ARGB, 2, {37, 20, 90, 61}},
        {"RGB at 1x, a strip", Image::RGB, 1, {140, 0, 51, 160}},
    };
    for (const Case& c : cases) {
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
