#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

#include <functional>
#include <initializer_list>

namespace cantelo {

// Checks that a fast way of drawing gives the software renderer's own pixels: both ways
// draw on copies of one target of noise, so that every blend shows in the result.
namespace RendererComparison {

// Opaque where the format has no alpha.
inline juce::Image NoiseImage(juce::Image::PixelFormat format, int width, int height, juce::Random& random) {
    juce::Image image(format, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt(
                x, y,
                juce::Colour(static_cast<juce::uint32>(random.nextInt()))
                    .withAlpha(format == juce::Image::RGB ? juce::uint8(255)
                                                          : static_cast<juce::uint8>(random.nextInt(256))));
    return image;
}

inline juce::RectangleList<int> ClipOf(std::initializer_list<juce::Rectangle<int>> rectangles) {
    juce::RectangleList<int> clip;
    for (const auto& r : rectangles) clip.add(r);
    return clip;
}

// Where a drawing is checked: the target's format, the scale and origin of the user's
// units, and a clip in those units.
struct Setting {
    const char* what;
    juce::Image::PixelFormat format;
    float scale;
    juce::Point<int> origin;
    juce::RectangleList<int> clip;  // empty for none
};

inline void Prepare(juce::Graphics& g, const Setting& s) {
    g.addTransform(juce::AffineTransform::scale(s.scale));
    g.setOrigin(s.origin);
    if (!s.clip.isEmpty()) g.reduceClipRegion(s.clip);
}

// How many pixels differ between the renderer's drawing and the other way's, each made
// on a copy of the noise after prepare.
inline int PixelsDrawnApart(const juce::Image& noise, const std::function<void(juce::Graphics&)>& prepare,
                            const std::function<void(juce::Graphics&)>& byRenderer,
                            const std::function<void(juce::Graphics&)>& otherWay) {
    juce::Image expected = noise.createCopy(), actual = noise.createCopy();
    {
        juce::Graphics g(expected);
        prepare(g);
        byRenderer(g);
    }
    {
        juce::Graphics g(actual);
        prepare(g);
        otherWay(g);
    }
    int unequal = 0;
    for (int y = 0; y < noise.getHeight(); ++y)
        for (int x = 0; x < noise.getWidth(); ++x) unequal += expected.getPixelAt(x, y) != actual.getPixelAt(x, y);
    return unequal;
}

// The same shapes drawn by the renderer and by one of the fast fillers over one target of
// noise, size given in the user's units, expected to give the same pixels; how many of the
// shapes the filler wrote straight.
template <typename Fills>
int ExpectSameAsRenderer(juce::Point<int> size, const Setting& s, juce::Random& random,
                         const std::function<void(juce::Graphics&)>& byRenderer,
                         const std::function<void(juce::Graphics&, Fills&)>& byFills) {
    const int scale = static_cast<int>(std::ceil(s.scale));
    const juce::Image noise = NoiseImage(s.format, size.x * scale, size.y * scale, random);
    Fills fills;
    EXPECT_EQ(PixelsDrawnApart(
                  noise, [&](juce::Graphics& g) { Prepare(g, s); }, byRenderer,
                  [&](juce::Graphics& g) { byFills(g, fills); }),
              0);
    return fills.GetDirectFills();
}

}  // namespace RendererComparison

}  // namespace cantelo
