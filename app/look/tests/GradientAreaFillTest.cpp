#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "app/look/GradientAreaFill.h"
#include "app/look/WidePixelBlocks.h"
#include "app/look/tests/ImageProbe.h"

namespace cantelo {

namespace {

using namespace juce;

// The area under a wavy curve, down to the bottom, as a curve panel shades it.
Path AreaUnderWave(float width, float height) {
    Path area;
    area.startNewSubPath(0.0f, height);
    for (float x = 0.0f; x <= width; x += 3.0f) area.lineTo(x, height * 0.35f + 25.0f * std::sin(x / 17.0f));
    area.lineTo(width, height);
    area.closeSubPath();
    return area;
}

// The area below a curve seen zoomed out, as a curve panel traces it: in each pixel
// column a few frames up and down in their order, runs broken by gaps, a lone frame's
// area two pixels wide that the next run overlaps, the first run starting left of the
// target and the last passing its right edge.
Path AreaUnderZoomedOutCurve(float width, float height, Random& random) {
    Path area;
    bool open = false;
    float last = 0.0f;
    const auto close = [&](float right) {
        area.lineTo(right, height);
        area.closeSubPath();
        open = false;
    };
    for (int column = -6; column < static_cast<int>(width) + 6; ++column) {
        const int kind = random.nextInt(40);
        if (kind == 0 && open) {  // a gap
            close(last);
            continue;
        }
        if (kind == 1) {  // a lone frame, then the next run from within its area
            if (open) close(last);
            const float x = column + 0.5f, y = height * 0.2f + random.nextFloat() * 60.0f;
            area.startNewSubPath(x, height);
            area.lineTo(x, y);
            close(x + 2.0f);
            continue;
        }
        float xs[3] = {random.nextFloat(), random.nextFloat(), random.nextFloat()};
        std::sort(std::begin(xs), std::end(xs));
        for (const float dx : xs) {
            const float x = static_cast<float>(column) + dx, y = height * 0.2f + random.nextFloat() * 60.0f;
            if (!open) {
                area.startNewSubPath(x, height);
                open = true;
            }
            area.lineTo(x, y);
            last = x;
        }
    }
    if (open) close(last);
    return area;
}

// What lies beneath: bands of opaque and half-transparent colours.
void PaintBeneath(Graphics& g, int width, int height) {
    g.fillAll(Colour(0xff202830));
    for (int y = 0; y < height; y += 11) {
        g.setColour(y % 2 == 0 ? Colour(0xff404850) : Colour(0x60a0c0ff));
        g.fillRect(0, y, width, 6);
    }
}

// The fill through FillPathWithGradient or straight through JUCE, at a scale, within
// a clip made by the given steps.
constexpr int kWidth = 240, kHeight = 130;

Image PaintFill(
    bool ours, Image::PixelFormat format, float scale, const ColourGradient& gradient,
    const std::function<void(Graphics&)>& clip,
    const Path& area = AreaUnderWave(static_cast<float>(kWidth), static_cast<float>(kHeight)),
    const std::function<void(Graphics&)>& beneath = [](Graphics& g) { PaintBeneath(g, kWidth, kHeight); }) {
    Image image(format, roundToInt(kWidth * scale), roundToInt(kHeight * scale), true, SoftwareImageType());
    Graphics g(image);
    g.addTransform(AffineTransform::scale(scale));
    beneath(g);
    clip(g);
    if (ours) {
        FillPathWithGradient(g, area, gradient);
    } else {
        g.setGradientFill(gradient);
        g.fillPath(area);
    }
    return image;
}

// A curve panel's shading: the curve's colour, faint, fading to nothing at the bottom.
ColourGradient CurveShading() {
    const Colour curve(0xff9060ff);
    ColourGradient down(curve.withAlpha(uint8(0x21)), 0.0f, 0.0f, Colours::transparentBlack, 0.0f, 130.0f, false);
    down.addColour(0.65, curve.withAlpha(uint8(0x1a)));
    return down;
}

void WholeTarget(Graphics&) {}
void Strip(Graphics& g) {
    g.reduceClipRegion(37, 12, 101, 90);
}

// A fill's gradient, target and clip.
struct FillCase {
    const char* what;
    const ColourGradient& gradient;
    Image::PixelFormat format;
    float scale;
    std::function<void(Graphics&)> clip;
};

// Runs `check` with this processor's blocks, then as on a processor without wide vectors.
template <typename Check>
void ForEachBlockWay(Check check) {
    {
        SCOPED_TRACE("this processor's blocks");
        check();
    }
    SCOPED_TRACE("four at a time");
    const WidePixelBlocks::NarrowBlocksOnly narrowOnly;
    check();
}

}  // namespace

// Every gradient, scale, clip and target gives JUCE's own pixels to the last bit: the
// vertical ones through the row runs, the others handed to JUCE.
TEST(GradientAreaFill, FillsTheSamePixelsAsJuce) {
    const ColourGradient down = CurveShading();
    const ColourGradient up(Colour(0xc0ff8040), 0.0f, 120.0f, Colour(0x10ffffff), 0.0f, 10.0f, false);
    const ColourGradient opaque(Colour(0xffff0000), 0.0f, 20.0f, Colour(0xff0000ff), 0.0f, 100.0f, false);
    const ColourGradient sideways(Colour(0x80ff0000), 10.0f, 0.0f, Colour(0x2000ff00), 200.0f, 0.0f, false);
    const ColourGradient slanted(Colour(0x80ff0000), 10.0f, 0.0f, Colour(0x2000ff00), 200.0f, 130.0f, false);
    const ColourGradient radial(Colour(0x80ff0000), 120.0f, 60.0f, Colour(0x2000ff00), 200.0f, 60.0f, true);
    const ColourGradient clear(Colours::transparentBlack, 0.0f, 0.0f, Colours::transparentBlack, 0.0f, 130.0f, false);
    const auto holed = [](Graphics& g) { g.excludeClipRegion({60, 40, 50, 30}); };
    const auto rounded = [](Graphics& g) {
        Path round;
        round.addEllipse(20.0f, 5.0f, 180.0f, 120.0f);
        g.reduceClipRegion(round);
    };
    const FillCase cases[] = {
        {"down, 1x, whole", down, Image::ARGB, 1.0f, WholeTarget},
        {"down, 2x, whole", down, Image::ARGB, 2.0f, WholeTarget},
        {"down, 1.5x, whole", down, Image::ARGB, 1.5f, WholeTarget},
        {"down, 2x, a strip", down, Image::ARGB, 2.0f, Strip},
        {"down, 1x, a hole in the clip", down, Image::ARGB, 1.0f, holed},
        {"down, 2x, a round clip", down, Image::ARGB, 2.0f, rounded},
        {"up, 2x, whole", up, Image::ARGB, 2.0f, WholeTarget},
        {"opaque, 1x, a strip", opaque, Image::ARGB, 1.0f, Strip},
        {"down, RGB target", down, Image::RGB, 2.0f, WholeTarget},
        {"sideways", sideways, Image::ARGB, 2.0f, WholeTarget},
        {"slanted", slanted, Image::ARGB, 1.0f, Strip},
        {"radial", radial, Image::ARGB, 2.0f, WholeTarget},
    };
    ForEachBlockWay([&] {
        for (const FillCase& c : cases) {
            SCOPED_TRACE(c.what);
            const Image ours = PaintFill(true, c.format, c.scale, c.gradient, c.clip);
            const Image juces = PaintFill(false, c.format, c.scale, c.gradient, c.clip);
            EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
            EXPECT_FALSE(ImageProbe::SameImages(ours, PaintFill(true, c.format, c.scale, clear, c.clip)));
        }
    });
}

// The area below a zoomed-out curve crosses each row many times a pixel and overlaps
// itself where a lone frame's area meets the next run: its rows made one at a time give
// JUCE's own pixels at every scale, within any clip.
TEST(GradientAreaFill, FillsTheAreaBelowAZoomedOutCurveWithJucesPixels) {
    const ColourGradient down = CurveShading();
    const ColourGradient strong(Colour(0xf0ff8040), 0.0f, 0.0f, Colour(0x60ffffff), 0.0f, 130.0f, false);
    const auto holed = [](Graphics& g) { g.excludeClipRegion({60, 40, 50, 30}); };
    struct Case {
        const char* what;
        const ColourGradient& gradient;
        float scale;
        std::function<void(Graphics&)> clip;
    };
    const Case cases[] = {
        {"1x", down, 1.0f, WholeTarget},    {"2x", down, 2.0f, WholeTarget},
        {"1.5x", down, 1.5f, WholeTarget},  {"3x, strong", strong, 3.0f, WholeTarget},
        {"2x, a strip", down, 2.0f, Strip}, {"1x, a hole", strong, 1.0f, holed},
    };
    Random random(9813);
    ForEachBlockWay([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            for (int round = 0; round < 4; ++round) {
                const Path area =
                    AreaUnderZoomedOutCurve(static_cast<float>(kWidth), static_cast<float>(kHeight), random);
                const Image ours = PaintFill(true, Image::ARGB, c.scale, c.gradient, c.clip, area);
                EXPECT_TRUE(
                    ImageProbe::SameImages(ours, PaintFill(false, Image::ARGB, c.scale, c.gradient, c.clip, area)));
            }
        }
    });
}

// As in a half-transparent layer: the area mostly lies over wholly transparent pixels,
// here and there over a few scattered shapes, and its colour fades to nothing at the
// bottom. Over nothing, over something and under no colour at all, every pixel is JUCE's.
TEST(GradientAreaFill, FillsOverMostlyTransparentPixelsWithJucesPixels) {
    const ColourGradient down = CurveShading();
    const ColourGradient strong(Colour(0xf0ff8040), 0.0f, 0.0f, Colour(0x00000000), 0.0f, 100.0f, false);
    const FillCase cases[] = {
        {"1x", down, Image::ARGB, 1.0f, WholeTarget},
        {"2x", down, Image::ARGB, 2.0f, WholeTarget},
        {"2x, strong, a strip", strong, Image::ARGB, 2.0f, Strip},
        {"1x, strong, a strip", strong, Image::ARGB, 1.0f, Strip},
        {"2x, RGB", down, Image::RGB, 2.0f, WholeTarget},
        {"1x, RGB, a strip", strong, Image::RGB, 1.0f, Strip},
    };
    Random random(9814);
    ForEachBlockWay([&] {
        for (const FillCase& c : cases) {
            SCOPED_TRACE(c.what);
            for (int round = 0; round < 4; ++round) {
                std::vector<std::pair<Colour, Rectangle<float>>> shapes;
                for (int i = 0; i < 12; ++i)
                    shapes.emplace_back(
                        Colour(static_cast<uint32>(random.nextInt())),
                        Rectangle<float>(random.nextFloat() * kWidth, random.nextFloat() * kHeight,
                                         0.3f + random.nextFloat() * 40.0f, 0.3f + random.nextFloat() * 9.0f));
                const auto beneath = [&shapes](Graphics& g) {
                    for (const auto& [colour, r] : shapes) {
                        g.setColour(colour);
                        g.fillRect(r);
                    }
                };
                const Path area =
                    round % 2 == 0
                        ? AreaUnderWave(static_cast<float>(kWidth), static_cast<float>(kHeight))
                        : AreaUnderZoomedOutCurve(static_cast<float>(kWidth), static_cast<float>(kHeight), random);
                const Image ours = PaintFill(true, c.format, c.scale, c.gradient, c.clip, area, beneath);
                EXPECT_EQ(ImageProbe::DifferingStoredPixels(
                              ours, PaintFill(false, c.format, c.scale, c.gradient, c.clip, area, beneath)),
                          0);
            }
        }
    });
}

}  // namespace cantelo
