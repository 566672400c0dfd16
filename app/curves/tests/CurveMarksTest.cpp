/*
 * Checks that curves worked out into marks once and drawn for each band of a paint give the same
 * pixels as stroking and filling them straight. RandomCurves makes the shapes, CurvesPanel draws
 * them in either way, and PaintLayer renders the panel inside a translucent layer, through
 * SparseTransparencyLayer or through JUCE alone. The marks stay in the panel from one paint to the
 * next, so the test also counts how often they are worked out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "app/curves/CurveMarks.h"
#include "app/curves/CurveTrace.h"
#include "app/look/BandedPaintPass.h"
#include "app/look/GradientAreaFill.h"
#include "app/look/SparseTransparencyLayer.h"
#include "app/look/tests/ImageProbe.h"

namespace cantelo {

namespace {

using namespace juce;

float RandomIn(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

// The alpha is 60 plus at most 195, so it stays within 60 to 255 and no curve is invisible.
// Translucent colours also make a wrong drawing order or a pixel painted twice show.
Colour RandomColour(std::mt19937& random) {
    return Colour(static_cast<uint8>(random()), static_cast<uint8>(random()), static_cast<uint8>(random()),
                  static_cast<uint8>(60 + random() % 196));
}

// Random curves across the panel: each stroked, shaded below with a gradient, or drawn
// as columns, in a colour of its own.
struct RandomCurves {
    struct Curve {
        Colour colour;
        Path line;
        float thickness;
        Path area;
        RectangleList<float> columns;
    };
    std::vector<Curve> curves;

    RandomCurves(std::mt19937& random, float width, float height) {
        for (int k = 0; k < 4; ++k) {
            Curve curve{RandomColour(random), {}, RandomIn(random, 1.0f, 3.0f), {}, {}};
            // Curves may run up to 10 pixels above or below the panel, so its edges cut through
            // them.
            float y = RandomIn(random, -10.0f, height + 10.0f);
            curve.line.startNewSubPath(0.0f, y);
            // The area starts at the bottom left, follows the line and closes along the bottom,
            // which makes it the part below the curve.
            curve.area.startNewSubPath(0.0f, height);
            curve.area.lineTo(0.0f, y);
            // Steps of 0.3 to 12 pixels give both several points within one pixel column and long
            // slopes.
            for (float x = 0.0f; x < width; x += RandomIn(random, 0.3f, 12.0f)) {
                y = std::clamp(y + RandomIn(random, -25.0f, 25.0f), -10.0f, height + 10.0f);
                curve.line.lineTo(x, y);
                curve.area.lineTo(x, y);
                // floor puts each column on a whole pixel. Points sharing a pixel give overlapping
                // rectangles, and addWithoutMerging keeps each of them.
                curve.columns.addWithoutMerging({std::floor(x), y - 1.0f, 1.0f, RandomIn(random, 0.5f, 30.0f)});
            }
            curve.area.lineTo(width, height);
            curve.area.closeSubPath();
            curves.push_back(std::move(curve));
        }
    }
};

// Shades downwards from alpha 33 at the top through 26 at 65 percent of the height to clear at the
// bottom, in place of the colour's own alpha. The casts pick the 8-bit overload of withAlpha over
// the one that takes a fraction.
ColourGradient GradientOf(Colour colour, float height) {
    ColourGradient gradient(colour.withAlpha(static_cast<uint8>(0x21)), 0.0f, 0.0f, Colours::transparentBlack, 0.0f,
                            height, false);
    gradient.addColour(0.65, colour.withAlpha(static_cast<uint8>(0x1a)));
    return gradient;
}

// A panel drawing the curves straight, or through marks worked out once a banded paint.
class CurvesPanel : public Component {
public:
    void paint(Graphics& g) override {
        const auto height = static_cast<float>(getHeight());
        // The reference drawing: for each curve the stroke, then the area, then the columns. The
        // marks below are added in the same order, which matters because the translucent shapes
        // overlap.
        if (straight) {
            for (const auto& curve : shapes->curves) {
                g.setColour(curve.colour);
                strokes.Stroke(g, curve.line, PathStrokeType(curve.thickness));
                FillPathWithGradient(g, curve.area, GradientOf(curve.colour, height));
                g.setColour(curve.colour.contrasting());
                FillCurveColumns(g, curve.columns);
            }
            return;
        }
        const std::uint64_t pass = BandedPaintPass::Current();
        // The bands of one paint share a pass number, so only the first band finds no marks for it
        // and works them out. The next paint has another number, which keeps marks of old curves
        // from being drawn again.
        if (!marks.KeptFor(pass)) {
            ++traces;
            marks.Start(pass);
            for (const auto& curve : shapes->curves) {
                marks.SetColour(curve.colour);
                marks.AddStroke(g, curve.line, PathStrokeType(curve.thickness));
                marks.AddGradientArea(curve.area, GradientOf(curve.colour, height));
                marks.SetColour(curve.colour.contrasting());
                marks.AddColumns(curve.columns);
            }
        }
        ++draws;
        marks.Draw(g, strokes);
    }
    // Not owned: the curves must live until the last paint that uses them, so the test sets this
    // anew for each frame.
    const RandomCurves* shapes = nullptr;
    bool straight = false;
    CurveMarks marks;
    PathFills strokes;
    int traces = 0, draws = 0;
};

struct MarksCase {
    const char* what;
    Image::PixelFormat format;
    int scale;
    // In unscaled units, as the clip is applied after the scale.
    Rectangle<int> clip;
    // A number above the image's height gives a single band: 1000 against (184 + 5) * 2 = 378
    // rows.
    int bandRows;
};

// What lies beneath, and a half-transparent layer holding the panel.
Image PaintLayer(Component& layer, SparseTransparencyLayer* sparse, const MarksCase& c) {
    // The margin of 5 units right of and below the layer shows anything painted outside it.
    // SoftwareImageType has JUCE's own renderer do the drawing on every platform.
    Image image(c.format, (layer.getRight() + 5) * c.scale, (layer.getBottom() + 5) * c.scale, true,
                SoftwareImageType());
    Graphics g(image);
    g.addTransform(AffineTransform::scale(static_cast<float>(c.scale)));
    g.reduceClipRegion(c.clip);
    g.setGradientFill(ColourGradient(Colour(0xff203048), 0.0f, 0.0f, Colour(0xff605020), 0.0f, 200.0f, false));
    g.fillAll();
    // When the clip misses the layer, the backdrop alone is the result.
    if (!g.reduceClipRegion(layer.getBounds())) return image;
    // paintEntireComponent draws from the component's own top left corner, so the origin moves
    // there first.
    g.setOrigin(layer.getPosition());
    // If the sparse layer returns false, JUCE's own way paints instead. The false passed on here
    // makes JUCE apply the layer's alpha.
    if (sparse == nullptr || !sparse->Paint(g, layer)) layer.paintEntireComponent(g, false);
    return image;
}

}  // namespace

// Curves worked out into marks for one band of a layer painted in bands and drawn again
// for the others give JUCE's own pixels of drawing them straight through JUCE's own layer,
// bands cutting through every curve; they are worked out once a paint, and anew the next.
TEST(CurveMarks, KeptForTheBandsOfAPaintTheyGiveThePixelsOfDrawingStraight) {
    const MarksCase cases[] = {
        {"ARGB at 2x, bands of 1 row", Image::ARGB, 2, {0, 0, 400, 200}, 1},
        {"ARGB at 2x, bands of 13 rows", Image::ARGB, 2, {0, 0, 400, 200}, 13},
        {"RGB at 1x, bands of 16 rows", Image::RGB, 1, {0, 0, 400, 200}, 16},
        {"ARGB at 1x, bands of 50 rows, a clip", Image::ARGB, 1, {33, 21, 250, 101}, 50},
        {"RGB at 2x, bands of 64 rows, a clip", Image::RGB, 2, {0, 47, 400, 90}, 64},
        {"ARGB at 2x, one band", Image::ARGB, 2, {0, 0, 400, 200}, 1000},
    };
    // A fixed seed repeats the same curves in each run, while the generator runs on from case to
    // case, so each gets curves of its own.
    std::mt19937 random(31);
    for (const MarksCase& c : cases)
        for (int seed = 0; seed < 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.what << ", curves " << seed);
            Component layer;
            layer.setBounds(6, 4, 380, 180);
            layer.setAlpha(0.6f);
            CurvesPanel panel;
            layer.addAndMakeVisible(panel);
            panel.setBounds(layer.getLocalBounds());
            SparseTransparencyLayer sparse(c.bandRows);
            // Each frame brings new curves to the same panel, so marks left from the frame before
            // would show as wrong pixels.
            for (int frame = 0; frame < 3; ++frame) {
                SCOPED_TRACE(frame);
                const RandomCurves shapes(random, 380.0f, 180.0f);
                panel.shapes = &shapes;
                panel.straight = false;
                panel.traces = panel.draws = 0;
                const Image ours = PaintLayer(layer, &sparse, c);
                // paint runs once for each band that reaches the panel, yet one tracing must do
                // for them all. If no band reaches it, nothing is traced.
                EXPECT_EQ(panel.traces, panel.draws > 0 ? 1 : 0);
                panel.straight = true;
                const Image juces = PaintLayer(layer, nullptr, c);
                EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
            }
        }
}

}  // namespace cantelo
