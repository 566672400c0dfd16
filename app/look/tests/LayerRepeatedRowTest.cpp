#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "app/look/RepeatedRowPaint.h"
#include "app/look/SparseTransparencyLayer.h"
#include "app/look/WidePixelBlocks.h"
#include "app/look/tests/ImageProbe.h"

namespace cantelo {

namespace {

using namespace juce;

// Lines through the whole height, one screen row of them painted and repeated where it
// can be, as the timing lines are.
class FullHeightLines : public Component {
public:
    void paint(Graphics& g) override {
        const auto lines = [this](Graphics& row, float top, float height) {
            for (float x = 1.3f; x < static_cast<float>(getWidth()); x += spacing) {
                row.setColour(static_cast<int>(x) % 5 == 0 ? Colour(0xffe02030) : Colour(0x90ff8080));
                row.fillRect(x - 0.5f, top, 1.0f, height);
            }
        };
        repeated = PaintRepeatedRow(g, getLocalBounds(), lines);
        if (!repeated) lines(g, 0.0f, static_cast<float>(getHeight()));
    }
    float spacing = 3.1f;
    bool repeated = false;
};

// A curve with a filled box under it, within a band of rows that moves from frame to
// frame, painted over the lines.
class Band : public Component {
public:
    void paint(Graphics& g) override {
        Path curve;
        const auto w = static_cast<float>(getWidth());
        curve.startNewSubPath(0.0f, top + 0.7f * height);
        for (float x = 0.0f; x <= w; x += 9.5f)
            curve.lineTo(x, top + (x / 9.5f - std::floor(x / 19.0f) * 2.0f) * height / 2.0f);
        g.setColour(Colour(0xff8050ff));
        g.strokePath(curve, PathStrokeType(1.5f));
        g.setColour(Colour(0x608050ff));
        g.fillRect(Rectangle<float>(30.25f, top + height / 2.0f, 70.5f, height / 2.0f));
    }
    float top = 20.0f;
    float height = 24.0f;
};

// A small stroked and filled shape, as a curve's few pixels in the rows it crosses.
class Blob : public Component {
public:
    void paint(Graphics& g) override {
        g.setColour(Colour(0xc040d0a0));
        g.fillEllipse(x, y, 11.0f, 7.5f);
        g.setColour(Colour(0xff2080ff));
        g.drawLine(x - 3.0f, y + 9.0f, x + 14.0f, y + 2.5f, 1.5f);
    }
    float x = 40.0f;
    float y = 60.0f;
};

// Bands of one colour a row beneath (rows alike, as the piano roll's) with a note-like box
// across some, and the half-transparent layer over them: the lines first, the band over.
struct LinedStack : Component {
    LinedStack() {
        setSize(320, 200);
        addAndMakeVisible(layer);
        layer.setBounds(10, 8, 300, 184);
        layer.setAlpha(0.5f);
        for (auto* child : {static_cast<Component*>(&lines), static_cast<Component*>(&band),
                            static_cast<Component*>(&blob)}) {
            layer.addAndMakeVisible(*child);
            child->setBounds(layer.getLocalBounds());
        }
        blob.setVisible(false);
    }
    void paint(Graphics& g) override {
        for (int y = 0; y < getHeight(); y += 12) {
            g.setColour(y % 24 == 0 ? Colour(0xff303038) : Colour(0xff26262c));
            g.fillRect(0, y, getWidth(), 12);
        }
        g.setColour(Colour(0xffc0c0c8));
        g.fillRect(Rectangle<float>(140.5f, 101.25f, 60.0f, 11.5f));
    }
    Component layer;
    FullHeightLines lines;
    Band band;
    Blob blob;
};

// One pixel of the layer, as a curve's point far from the rest.
class Dot : public Component {
public:
    void paint(Graphics& g) override {
        g.setColour(Colour(0xff20e0c0));
        g.fillRect(x, y, 1, 1);
    }
    int x = 0;
    int y = 20;
};

Image PaintLinedStack(LinedStack& stack, SparseTransparencyLayer* sparse, Image::PixelFormat format, int scale) {
    Image image(format, stack.getWidth() * scale, stack.getHeight() * scale, true, SoftwareImageType());
    Graphics g(image);
    g.addTransform(AffineTransform::scale(static_cast<float>(scale)));
    stack.paint(g);
    Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(stack.layer.getBounds());
    g.setOrigin(stack.layer.getPosition());
    if (sparse == nullptr || !sparse->Paint(g, stack.layer)) stack.layer.paintEntireComponent(g, false);
    return image;
}

}  // namespace

// Frame after frame, with the band moving a little (its rows still those the lines were
// written to), far (into rows the lines were left out of), away and back, the layer gives
// JUCE's own pixels to the last bit: with lines dense enough that rows beneath are reused
// and sparse enough that they are not, over both target formats, at 1x and 2x.
TEST(LayerRepeatedRow, RowsTheLinesWereLeftOutOfShowJucesOwnPixels) {
    struct Case {
        const char* what;
        Image::PixelFormat format;
        int scale;
        float spacing;
    };
    const Case cases[] = {
        {"ARGB at 1x, dense lines", Image::ARGB, 1, 3.1f},   {"ARGB at 2x, dense lines", Image::ARGB, 2, 3.1f},
        {"ARGB at 2x, sparse lines", Image::ARGB, 2, 23.7f}, {"RGB at 1x, dense lines", Image::RGB, 1, 3.1f},
        {"RGB at 2x, sparse lines", Image::RGB, 2, 23.7f},
    };
    struct Frame {
        float top;
        bool shown;
    };
    const Frame frames[] = {{20.0f, true}, {23.5f, true}, {130.0f, true}, {128.0f, false}, {6.0f, true}, {7.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinedStack stack;
        stack.lines.spacing = c.spacing;
        SparseTransparencyLayer sparse;
        for (const Frame& frame : frames) {
            SCOPED_TRACE(frame.top);
            stack.band.top = frame.top;
            stack.band.setVisible(frame.shown);
            const Image ours = PaintLinedStack(stack, &sparse, c.format, c.scale);
            EXPECT_TRUE(stack.lines.repeated);
            const Image juces = PaintLinedStack(stack, nullptr, c.format, c.scale);
            EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
        }
    }
}

// A child that moves beneath the lines, into rows they were left out of the frame
// before, lies beneath them as in JUCE's own layer.
TEST(LayerRepeatedRow, AChildMovedBeneathTheLinesInRowsLeftOutShowsJucesOwnPixels) {
    LinedStack stack;
    SparseTransparencyLayer sparse;
    struct Frame {
        float top;
        bool beneath;
    };
    for (const Frame frame : {Frame{20.0f, false}, Frame{140.0f, true}, Frame{140.0f, false}, Frame{60.0f, true}}) {
        SCOPED_TRACE(frame.top);
        stack.band.top = frame.top;
        if (frame.beneath)
            stack.band.toBack();
        else
            stack.band.toFront(false);
        const Image ours = PaintLinedStack(stack, &sparse, Image::ARGB, 2);
        const Image juces = PaintLinedStack(stack, nullptr, Image::ARGB, 2);
        EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
    }
}

// A shape a few columns wide that moves sideways a little, far, back, and beside a second
// shape in the same rows, gives JUCE's own pixels, over both target formats, with lines
// dense and sparse: the rows the lines are written to follow the shapes, whichever
// columns they are in.
TEST(LayerRepeatedRow, AShapeMovedSidewaysAlongItsRowsShowsJucesOwnPixels) {
    struct Case {
        const char* what;
        Image::PixelFormat format;
        int scale;
        float spacing;
    };
    const Case cases[] = {
        {"ARGB at 2x, sparse lines", Image::ARGB, 2, 23.7f},
        {"ARGB at 2x, dense lines", Image::ARGB, 2, 3.1f},
        {"ARGB at 1x, sparse lines", Image::ARGB, 1, 7.9f},
        {"RGB at 2x, sparse lines", Image::RGB, 2, 23.7f},
    };
    struct Frame {
        float x, y;
        bool band;
    };
    const Frame frames[] = {{40.0f, 60.0f, false},  {40.4f, 60.0f, false}, {41.0f, 60.5f, false},
                            {200.0f, 61.0f, false}, {201.5f, 61.0f, false}, {40.0f, 60.0f, true},
                            {120.0f, 150.0f, true}, {119.6f, 150.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinedStack stack;
        stack.lines.spacing = c.spacing;
        stack.blob.setVisible(true);
        SparseTransparencyLayer sparse;
        for (const Frame& frame : frames) {
            SCOPED_TRACE(frame.x);
            stack.blob.x = frame.x;
            stack.blob.y = frame.y;
            stack.band.setVisible(frame.band);
            const Image ours = PaintLinedStack(stack, &sparse, c.format, c.scale);
            EXPECT_TRUE(stack.lines.repeated);
            const Image juces = PaintLinedStack(stack, nullptr, c.format, c.scale);
            EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
        }
    }
}

// A single pixel moved from rows the lines were written to into a row they were left
// out of, at any column of the row (the first, either side of a block's edge, the last
// pixels past the whole blocks), is seen there: the layer is painted again and gives
// JUCE's own pixels, at 1x and 2x, with the wide blocks where the processor has them and
// with the narrow ones forced.
TEST(LayerRepeatedRow, APixelMovedIntoARowTheLinesWereLeftOutOfIsSeenAtAnyColumn) {
    int wrong = 0, tried = 0;
    for (const bool narrowOnly : {false, true}) {
        std::optional<WidePixelBlocks::NarrowBlocksOnly> narrow;
        if (narrowOnly) narrow.emplace();
        for (const int scale : {1, 2})
            for (const int column : {0, 1, 3, 4, 7, 8, 31, 32, 150, 263, 264, 287, 288, 295, 296, 297, 298}) {
                LinedStack stack;
                // A width of no whole number of blocks, at either scale.
                stack.layer.setBounds(10, 8, 299, 184);
                stack.lines.setBounds(stack.layer.getLocalBounds());
                stack.band.setVisible(false);
                Dot dot;
                stack.layer.addAndMakeVisible(dot);
                dot.setBounds(stack.layer.getLocalBounds());
                dot.x = column;
                SparseTransparencyLayer sparse;
                bool same = true;
                for (const int row : {20, 150}) {
                    dot.y = row;
                    const Image ours = PaintLinedStack(stack, &sparse, Image::ARGB, scale);
                    const Image juces = PaintLinedStack(stack, nullptr, Image::ARGB, scale);
                    same = same && stack.lines.repeated && ImageProbe::SameImages(ours, juces);
                }
                if (!same) {
                    ++wrong;
                    ADD_FAILURE() << "column " << column << " at " << scale << "x"
                                  << (narrowOnly ? ", narrow blocks" : ", wide blocks if any");
                }
                ++tried;
            }
    }
    EXPECT_EQ(wrong, 0) << "of " << tried;
}

}  // namespace cantelo
