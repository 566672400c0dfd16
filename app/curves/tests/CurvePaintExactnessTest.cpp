#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/curves/tests/CurvePanelFixture.h"
#include "app/curves/tests/TimingPanelFixture.h"
#include "app/look/ForwardingContext.h"

namespace cantelo {

namespace {

using namespace curvevalue;

// The panel painted alone at a display scale into an image of the format, under a clip
// (device pixels; empty: none), as the app paints it or through JUCE only.
juce::Image PaintPanel(juce::Component& panel, float scale, bool juceOnly, juce::Image::PixelFormat format,
                       const juce::RectangleList<int>& clip) {
    juce::Image image(format, juce::roundToInt(panel.getWidth() * scale), juce::roundToInt(panel.getHeight() * scale),
                      true, juce::SoftwareImageType());
    juce::LowLevelGraphicsSoftwareRenderer renderer(image);
    ForwardingContext straight(renderer);
    juce::Graphics g(juceOnly ? static_cast<juce::LowLevelGraphicsContext&>(straight) : renderer);
    g.fillAll(juce::Colour(0xff262a33));
    if (!clip.isEmpty()) g.reduceClipRegion(clip);
    g.addTransform(juce::AffineTransform::scale(scale));
    panel.paintEntireComponent(g, false);
    return image;
}

int PixelsApart(const juce::Image& a, const juce::Image& b) {
    int apart = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) apart += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return apart;
}

// The panel painted with the direct fills shows exactly the pixels it shows painted
// through JUCE alone, and those are more than a blank panel.
void ExpectJucesOwnPixels(juce::Component& panel, float scale, juce::Image::PixelFormat format,
                          const juce::RectangleList<int>& region) {
    const juce::Image direct = PaintPanel(panel, scale, false, format, region);
    const juce::Image straight = PaintPanel(panel, scale, true, format, region);
    EXPECT_EQ(PixelsApart(direct, straight), 0);
    juce::Image blank = straight.createCopy();
    blank.clear(blank.getBounds(), juce::Colour(0xff262a33));
    EXPECT_GT(PixelsApart(straight, blank), 1000);
}

}  // namespace

// The curve panels draw their strokes, columns and shaded areas straight into the
// renderer's image where they can: every pixel is the one JUCE's own paths give, zoomed in
// (strokes) and out (columns), while editing (the area below, the user's curve and the
// frames set to no value) and behind the panel being edited, at whole and fractional scales.
TEST(CurvePaintExactness, ThePanelsPixelsAreThoseOfJucesOwnPaths) {
    struct Case {
        const char* what;
        int framesPerPixel;
        bool enabled;
        float scale;
    };
    const Case cases[] = {
        {"zoomed in, editing, 1x", 1, true, 1.0f},     {"zoomed in, editing, 2x", 1, true, 2.0f},
        {"zoomed in, behind, 2x", 1, false, 2.0f},     {"zoomed in, editing, 1.5x", 1, true, 1.5f},
        {"zoomed out, editing, 1x", 8, true, 1.0f},    {"zoomed out, editing, 2x", 8, true, 2.0f},
        {"zoomed out, behind, 2x", 8, false, 2.0f},    {"zoomed out, editing, 1.5x", 8, true, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int frames = 1000 * c.framesPerPixel + 100;
        CurvePanelWindow w(FrameParameterDescriptor::Volume(), frames);
        w.main.visibleEndClock = 10000 * c.framesPerPixel;
        std::vector<double> analysed(static_cast<size_t>(frames));
        for (int k = 0; k < frames; ++k)
            analysed[static_cast<size_t>(k)] = k % 700 < 40 ? NoneValue : 1.0 + 4.0 * std::sin(k / 7.0);
        w.curves.SetAnalysed(7, analysed);
        auto& user = w.curves.User(7);
        for (int k = 300 * c.framesPerPixel; k < 420 * c.framesPerPixel; ++k)
            user[static_cast<size_t>(k)] = -2.0 + std::cos(k / 5.0);
        for (int k = 600 * c.framesPerPixel; k < 640 * c.framesPerPixel; ++k) user[static_cast<size_t>(k)] = NoneValue;
        w.panel->setEnabled(c.enabled);
        w.panel->ResetCache();
        w.LoadAll();
        // No clip, a band across the curves, and two rectangles that cut strokes and
        // columns at their edges; over an ARGB image and an opaque RGB one.
        const int width = juce::roundToInt(w.panel->getWidth() * c.scale);
        const int height = juce::roundToInt(w.panel->getHeight() * c.scale);
        juce::RectangleList<int> band(juce::Rectangle<int>(0, height / 4, width, height / 3));
        juce::RectangleList<int> two(juce::Rectangle<int>(width / 7, 3, width / 5, height - 7));
        two.add(juce::Rectangle<int>(width / 2 + 1, height / 3 + 1, width / 3, height / 2));
        for (const auto format : {juce::Image::ARGB, juce::Image::RGB}) {
            const juce::RectangleList<int>* const clips[] = {nullptr, &band, &two};
            for (const juce::RectangleList<int>* clip : clips) {
                SCOPED_TRACE(std::string(format == juce::Image::ARGB ? "ARGB" : "RGB") +
                             (clip == nullptr ? ", no clip" : clip == &band ? ", a band" : ", two rectangles"));
                const juce::RectangleList<int> region = clip == nullptr ? juce::RectangleList<int>() : *clip;
                ExpectJucesOwnPixels(*w.panel, c.scale, format, region);
            }
        }
    }
}

// Zoomed out, with the view moved by a fraction of a column as scrolling moves it, the
// curve's first column lies left of the panel and the clip cuts every row of the columns:
// random curves, editing and behind, at 1x and 2x, still show JUCE's own pixels.
TEST(CurvePaintExactness, ZoomedOutCurvesMovedByAFractionOfAColumnKeepJucesOwnPixels) {
    struct Case {
        const char* what;
        float scale;
        bool enabled;
        int startClock;
    };
    const Case cases[] = {
        {"1x, editing, moved 3 ticks", 1.0f, true, 3},   {"2x, editing, moved 3 ticks", 2.0f, true, 3},
        {"2x, behind, moved 7 ticks", 2.0f, false, 7},   {"1x, behind, moved 7 ticks", 1.0f, false, 7},
        {"2x, editing, moved 75 ticks", 2.0f, true, 75},
    };
    constexpr int kFramesPerPixel = 8;
    juce::Random random(98);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int frames = 1000 * kFramesPerPixel + 100;
        CurvePanelWindow w(FrameParameterDescriptor::Volume(), frames);
        w.main.visibleStartClock = c.startClock;
        w.main.visibleEndClock = c.startClock + 10000 * kFramesPerPixel;
        // A random walk with jumps, a few stretches of no value.
        std::vector<double> analysed(static_cast<size_t>(frames));
        double value = 0.0;
        for (auto& v : analysed) {
            value =
                juce::jlimit(-5.0, 5.0, value + (random.nextDouble() - 0.5) * (random.nextInt(20) == 0 ? 6.0 : 0.8));
            v = value;
        }
        for (int gap = 0; gap < 3; ++gap) {
            const int from = random.nextInt(frames - 200);
            std::fill_n(analysed.begin() + from, 1 + random.nextInt(150), NoneValue);
        }
        w.curves.SetAnalysed(7, analysed);
        w.panel->setEnabled(c.enabled);
        w.panel->ResetCache();
        w.LoadAll();
        const int width = juce::roundToInt(w.panel->getWidth() * c.scale);
        const int height = juce::roundToInt(w.panel->getHeight() * c.scale);
        const juce::RectangleList<int> band(juce::Rectangle<int>(0, height / 4, width, height / 3));
        for (const auto format : {juce::Image::ARGB, juce::Image::RGB}) {
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE(std::string(format == juce::Image::ARGB ? "ARGB" : "RGB") +
                             (clipped ? ", a band" : ", no clip"));
                ExpectJucesOwnPixels(*w.panel, c.scale, format, clipped ? band : juce::RectangleList<int>());
            }
        }
    }
}

// The timing panel draws its labels' backgrounds straight into the renderer's image: at
// whole and fractional scales and with the view moved by a fraction of a pixel (the
// backgrounds' edges between pixels), every pixel is the one JUCE's own paths give.
TEST(CurvePaintExactness, TheTimingPanelsPixelsAreThoseOfJucesOwnPaths) {
    struct Case {
        const char* what;
        float scale;
        int startClock;
    };
    const Case cases[] = {
        {"1x", 1.0f, 0}, {"2x", 2.0f, 0}, {"1.5x", 1.5f, 0}, {"2x, moved a little", 2.0f, 7}, {"1x, moved", 1.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimingPanelWindow w(true);
        w.main.visibleStartClock = c.startClock;
        w.main.visibleEndClock = c.startClock + 4000;
        const int width = juce::roundToInt(w.panel->getWidth() * c.scale);
        const int height = juce::roundToInt(w.panel->getHeight() * c.scale);
        juce::RectangleList<int> two(juce::Rectangle<int>(width / 7, 3, width / 5, height - 7));
        two.add(juce::Rectangle<int>(width / 2 + 1, height / 3 + 1, width / 3, height / 2));
        for (const auto format : {juce::Image::ARGB, juce::Image::RGB}) {
            for (const bool clipped : {false, true}) {
                SCOPED_TRACE(std::string(format == juce::Image::ARGB ? "ARGB" : "RGB") +
                             (clipped ? ", two rectangles" : ", no clip"));
                const juce::RectangleList<int> region = clipped ? two : juce::RectangleList<int>();
                ExpectJucesOwnPixels(*w.panel, c.scale, format, region);
            }
        }
    }
}

}  // namespace cantelo
