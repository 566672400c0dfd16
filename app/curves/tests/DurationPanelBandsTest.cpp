#include <gtest/gtest.h>

#include <string>

#include "app/curves/tests/TimingPanelFixture.h"
#include "app/look/ForwardingContext.h"
#include "app/look/SparseTransparencyLayer.h"
#include "app/look/tests/ImageProbe.h"

namespace cantelo {

namespace {

using namespace juce;

struct BandsCase {
    const char* what;
    Image::PixelFormat format;
    int scale;
    // In the layer's parent's coordinates.
    Rectangle<int> clip;
    int bandRows;
    bool stateLines;
};

// What lies beneath, and the half-transparent layer holding the panel, through our banded
// layer, or through JUCE's own layer and JUCE's own paths alone (no fill or row copy that
// writes the renderer's pixels straight).
Image PaintLayer(Component& layer, SparseTransparencyLayer* sparse, const BandsCase& c) {
    Image image(c.format, (layer.getRight() + 5) * c.scale, (layer.getBottom() + 5) * c.scale, true,
                SoftwareImageType());
    LowLevelGraphicsSoftwareRenderer renderer(image);
    ForwardingContext juceOnly(renderer);
    Graphics g(sparse == nullptr ? static_cast<LowLevelGraphicsContext&>(juceOnly) : renderer);
    g.addTransform(AffineTransform::scale(static_cast<float>(c.scale)));
    g.reduceClipRegion(c.clip);
    g.setGradientFill(ColourGradient(Colour(0xff203048), 0.0f, 0.0f, Colour(0xff605020), 0.0f, 220.0f, false));
    g.fillAll();
    if (!g.reduceClipRegion(layer.getBounds())) return image;
    g.setOrigin(layer.getPosition());
    if (sparse == nullptr || !sparse->Paint(g, layer)) layer.paintEntireComponent(g, false);
    return image;
}

// The frames painted: the view and the boundaries each shows.
struct Frame {
    const char* what;
    int startClock;
    // A boundary moved off its analysed time (index, seconds); -1 for none.
    int moved;
    double seconds;
};

}  // namespace

// The timing panel painted through a half-transparent layer band of rows after band (bands
// of one row, bands cutting through its labels and through its moved and unmoved lines) gives
// JUCE's own pixels frame after frame, as moved boundaries come into view and leave it; the
// labels are read for no more bands than reach them.
TEST(DurationPanelBands, PaintedBandAfterBandTheTimingPanelShowsJucesOwnPixels) {
    const BandsCase cases[] = {
        {"ARGB at 2x, bands of 1 row", Image::ARGB, 2, {0, 0, 1020, 220}, 1, true},
        {"ARGB at 2x, bands of 7 rows", Image::ARGB, 2, {0, 0, 1020, 220}, 7, true},
        {"RGB at 1x, bands of 16 rows, phonemes only", Image::RGB, 1, {0, 0, 1020, 220}, 16, false},
        {"ARGB at 1x, bands of 37 rows, a clip", Image::ARGB, 1, {41, 17, 603, 190}, 37, true},
        {"RGB at 2x, bands of 64 rows, a clip over the labels", Image::RGB, 2, {3, 150, 800, 60}, 64, true},
        {"ARGB at 2x, bands of 100 rows", Image::ARGB, 2, {0, 0, 1020, 220}, 100, false},
        {"RGB at 2x, bands of 128 rows, a clip above the labels", Image::RGB, 2, {0, 0, 1020, 140}, 128, true},
        {"ARGB at 2x, one band", Image::ARGB, 2, {0, 0, 1020, 220}, 1000, true},
    };
    const Frame frames[] = {
        {"no boundary moved", 0, -1, 0.0},
        {"a boundary moved in view", 0, 7, 0.66},
        {"the moved boundary out of view", 2400, 7, 0.66},
        {"the moved boundary back in view", 40, 12, 0.83},
        {"none moved again", 40, -1, 0.0},
    };
    for (const BandsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimingPanelWindow w(c.stateLines);
        Component layer;
        layer.setBounds(6, 4, 1010, 205);
        layer.setAlpha(0.6f);
        layer.addAndMakeVisible(*w.panel);
        w.panel->setBounds(3, 2, 1000, 200);
        SparseTransparencyLayer sparse(c.bandRows);
        const std::vector<double> analysed = w.timing.current;
        for (const Frame& frame : frames) {
            SCOPED_TRACE(frame.what);
            w.timing.current = analysed;
            if (frame.moved >= 0) w.timing.current[static_cast<size_t>(frame.moved)] = frame.seconds;
            w.panel->InvalidateValues();
            w.main.visibleStartClock = frame.startClock;
            w.main.visibleEndClock = frame.startClock + 4000;
            w.timing.labelReads = 0;
            const Image ours = PaintLayer(layer, &sparse, c);
            const int bandsOverLabels = (48 * c.scale + 2) / c.bandRows + 2;
            EXPECT_LE(w.timing.labelReads, bandsOverLabels);
            const Image juces = PaintLayer(layer, nullptr, c);
            EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
        }
    }
}

}  // namespace cantelo
