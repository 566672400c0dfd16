#include <gtest/gtest.h>

#include <functional>

#include "app/look/GradientAreaFill.h"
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
Image PaintFill(bool ours, Image::PixelFormat format, float scale, const ColourGradient& gradient,
                const std::function<void(Graphics&)>& clip) {
    constexpr int kWidth = 240, kHeight = 130;
    Image image(format, roundToInt(kWidth * scale), roundToInt(kHeight * scale), true, SoftwareImageType());
    Graphics g(image);
    g.addTransform(AffineTransform::scale(scale));
    PaintBeneath(g, kWidth, kHeight);
    clip(g);
    const Path area = AreaUnderWave(static_cast<float>(kWidth), static_cast<float>(kHeight));
    if (ours) {
        FillPathWithGradient(g, area, gradient);
    } else {
        g.setGradientFill(gradient);
        g.fillPath(area);
    }
    return image;
}

}  // namespace

// Every gradient, scale, clip and target gives JUCE's own pixels to the last bit: the
// vertical ones through the row runs, the others handed to JUCE.
TEST(GradientAreaFill, FillsTheSamePixelsAsJuce) {
    const Colour curve(0xff9060ff);
    ColourGradient down(curve.withAlpha(uint8(0x21)), 0.0f, 0.0f, Colours::transparentBlack, 0.0f, 130.0f, false);
    down.addColour(0.65, curve.withAlpha(uint8(0x1a)));
    const ColourGradient up(Colour(0xc0ff8040), 0.0f, 120.0f, Colour(0x10ffffff), 0.0f, 10.0f, false);
    const ColourGradient opaque(Colour(0xffff0000), 0.0f, 20.0f, Colour(0xff0000ff), 0.0f, 100.0f, false);
    const ColourGradient sideways(Colour(0x80ff0000), 10.0f, 0.0f, Colour(0x2000ff00), 200.0f, 0.0f, false);
    const ColourGradient slanted(Colour(0x80ff0000), 10.0f, 0.0f, Colour(0x2000ff00), 200.0f, 130.0f, false);
    const ColourGradient radial(Colour(0x80ff0000), 120.0f, 60.0f, Colour(0x2000ff00), 200.0f, 60.0f, true);
    const ColourGradient clear(Colours::transparentBlack, 0.0f, 0.0f, Colours::transparentBlack, 0.0f, 130.0f, false);
    const auto whole = [](Graphics&) {};
    const auto strip = [](Graphics& g) { g.reduceClipRegion(37, 12, 101, 90); };
    const auto holed = [](Graphics& g) { g.excludeClipRegion({60, 40, 50, 30}); };
    const auto rounded = [](Graphics& g) {
        Path round;
        round.addEllipse(20.0f, 5.0f, 180.0f, 120.0f);
        g.reduceClipRegion(round);
    };
    struct Case {
        const char* what;
        const ColourGradient& gradient;
        Image::PixelFormat format;
        float scale;
        std::function<void(Graphics&)> clip;
    };
    const Case cases[] = {
        {"down, 1x, whole", down, Image::ARGB, 1.0f, whole},
        {"down, 2x, whole", down, Image::ARGB, 2.0f, whole},
        {"down, 1.5x, whole", down, Image::ARGB, 1.5f, whole},
        {"down, 2x, a strip", down, Image::ARGB, 2.0f, strip},
        {"down, 1x, a hole in the clip", down, Image::ARGB, 1.0f, holed},
        {"down, 2x, a round clip", down, Image::ARGB, 2.0f, rounded},
        {"up, 2x, whole", up, Image::ARGB, 2.0f, whole},
        {"opaque, 1x, a strip", opaque, Image::ARGB, 1.0f, strip},
        {"down, RGB target", down, Image::RGB, 2.0f, whole},
        {"sideways", sideways, Image::ARGB, 2.0f, whole},
        {"slanted", slanted, Image::ARGB, 1.0f, strip},
        {"radial", radial, Image::ARGB, 2.0f, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image ours = PaintFill(true, c.format, c.scale, c.gradient, c.clip);
        const Image juces = PaintFill(false, c.format, c.scale, c.gradient, c.clip);
        EXPECT_TRUE(ImageProbe::SameImages(ours, juces));
        EXPECT_FALSE(ImageProbe::SameImages(ours, PaintFill(true, c.format, c.scale, clear, c.clip)));
    }
}

}  // namespace cantelo
