/*
 * Paints a gradient backdrop and a component over it into a software image, through one of two
 * routes that share all the setup, so that their pixels can be compared.
 */
#include "app/curves/tests/HalfTransparentLayerPaint.h"

#include "app/look/ForwardingContext.h"

#include <cmath>

namespace cantelo {

juce::Image PaintHalfTransparentLayer(juce::Component& layer, SparseTransparencyLayer* sparse,
                                      juce::Image::PixelFormat format, float scale, juce::Rectangle<int> clip) {
    constexpr int kMargin = 5;
    // Rounds up so that a fractional scale keeps its last partial pixel: 101 at 1.5 gives 152.
    const auto scaled = [scale](int length) { return static_cast<int>(std::ceil(static_cast<float>(length) * scale)); };
    juce::Image image(format, scaled(layer.getRight() + kMargin), scaled(layer.getBottom() + kMargin), true,
                      juce::SoftwareImageType());
    juce::LowLevelGraphicsSoftwareRenderer renderer(image);
    ForwardingContext juceOnly(renderer);
    juce::Graphics g(sparse == nullptr ? static_cast<juce::LowLevelGraphicsContext&>(juceOnly) : renderer);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.reduceClipRegion(clip);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff203048), 0.0f, 0.0f, juce::Colour(0xff605020), 0.0f,
                                           static_cast<float>(layer.getBottom() + kMargin), false));
    g.fillAll();
    // A clip that misses the layer leaves the backdrop alone.
    if (!g.reduceClipRegion(layer.getBounds())) return image;
    g.setOrigin(layer.getPosition());
    // When the banded layer declines by returning false, JUCE paints the layer instead.
    if (sparse == nullptr || !sparse->Paint(g, layer)) layer.paintEntireComponent(g, false);
    return image;
}

}  // namespace cantelo
