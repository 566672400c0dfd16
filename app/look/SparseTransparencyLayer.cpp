#include "app/look/SparseTransparencyLayer.h"

#include "app/look/SoftwareRendererState.h"

#include <cstring>

namespace cantelo {

namespace {

juce::uint32 RunAlpha(juce::uint32 firstAlpha) {
    return (255u * firstAlpha) >> 8;
}

// JUCE blends a layer as an image drawn over a rectangle: the first pixel of each row
// at the layer's alpha plus one, the rest of the row at that alpha scaled by a full
// coverage level (255/256). The same blends, each skipped where the layer pixel is
// wholly transparent (such a blend gives back the pixel beneath unchanged). Notes
// which of the layer's rows held any pixel.
template <class TargetPixel>
void BlendLayer(const juce::Image::BitmapData& target, const juce::Image::BitmapData& layer,
                juce::Point<int> layerOrigin, const juce::Rectangle<int>& area, juce::uint32 firstAlpha,
                std::vector<bool>& heldRows) {
    const juce::uint32 runAlpha = RunAlpha(firstAlpha);
    for (int y = area.getY(); y < area.getBottom(); ++y) {
        auto* out = target.getPixelPointer(area.getX(), y);
        const int layerY = y - layerOrigin.y;
        const auto* in =
            reinterpret_cast<const juce::PixelARGB*>(layer.getPixelPointer(area.getX() - layerOrigin.x, layerY));
        bool held = false;
        for (int x = 0; x < area.getWidth(); ++x, out += target.pixelStride) {
            if (in[x].getNativeARGB() == 0) continue;
            held = true;
            reinterpret_cast<TargetPixel*>(out)->blend(in[x], x == 0 ? firstAlpha : runAlpha);
        }
        if (held) heldRows[static_cast<size_t>(layerY)] = true;
    }
}

}  // namespace

void SparseTransparencyLayer::ClearForSize(int width, int height) {
    if (!layer.isValid() || layer.getWidth() != width || layer.getHeight() != height) {
        layer = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        heldRows.assign(static_cast<size_t>(height), false);
        return;
    }
    const juce::Image::BitmapData pixels(layer, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y) {
        if (!heldRows[static_cast<size_t>(y)]) continue;
        std::memset(pixels.getLinePointer(y), 0, static_cast<size_t>(width * pixels.pixelStride));
        heldRows[static_cast<size_t>(y)] = false;
    }
}

bool SparseTransparencyLayer::Paint(juce::Graphics& g, juce::Component& component) {
    SoftwareRendererState* const outerState = SoftwareRendererStateOf(g);
    const float alpha = component.getAlpha();
    if (outerState == nullptr || component.getComponentEffect() != nullptr || alpha <= 0.0f || alpha >= 1.0f)
        return false;
    // The opacity a layer is drawn with, as the renderer's fill colour holds it; nearly
    // opaque, JUCE copies the layer's rows rather than blending them.
    const auto layerAlpha = static_cast<juce::uint32>(juce::Colours::black.withAlpha(alpha).getAlpha());
    if (layerAlpha == 0 || RunAlpha(layerAlpha + 1) >= 0xfe) return false;
    SoftwareRendererState& outer = *outerState;
    if (outer.clip == nullptr) return false;
    const juce::Image target = outer.image;
    const juce::Image::PixelFormat format = target.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB) return false;
    const juce::Rectangle<int> layerBounds = outer.clip->getClipBounds();

    // The renderer's layer state (its clip, transform and fill) paints into the kept
    // image instead of a new one, and is closed without being drawn: blended below.
    g.beginTransparencyLayer(alpha);
    SoftwareRendererState& inner = *SoftwareRendererStateOf(g);
    ClearForSize(layerBounds.getWidth(), layerBounds.getHeight());
    inner.image = layer;
    component.paintEntireComponent(g, true);
    SoftwareRendererStateOf(g)->transparencyLayerAlpha = 0.0f;
    g.endTransparencyLayer();

    const juce::Rectangle<int> area = layerBounds.getIntersection(target.getBounds());
    // Rows of the layer outside the target are not looked at: cleared next time.
    if (area != layerBounds) heldRows.assign(heldRows.size(), true);
    if (area.isEmpty()) return true;
    const juce::Image::BitmapData targetPixels(target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData layerPixels(layer, juce::Image::BitmapData::readOnly);
    if (format == juce::Image::ARGB)
        BlendLayer<juce::PixelARGB>(targetPixels, layerPixels, layerBounds.getPosition(), area, layerAlpha + 1,
                                    heldRows);
    else
        BlendLayer<juce::PixelRGB>(targetPixels, layerPixels, layerBounds.getPosition(), area, layerAlpha + 1,
                                   heldRows);
    return true;
}

void SparseTransparencyLayer::Release() {
    layer = juce::Image();
    heldRows.clear();
}

}  // namespace cantelo
