#include "app/look/SparseTransparencyLayer.h"

#include "app/look/PixelBlocks.h"
#include "app/look/SoftwareRendererState.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace cantelo {

namespace {

// How many rows ahead of its blend the target's pixels are asked for.
constexpr int kLayerBlendRowsAhead = 2;

juce::uint32 RunAlpha(juce::uint32 firstAlpha) {
    return (255u * firstAlpha) >> 8;
}

// JUCE blends a layer as an image drawn over a rectangle: the first pixel of each row
// at the layer's alpha plus one, the rest of the row at that alpha scaled by a full
// coverage level (255/256). The same blends, skipped where the layer is wholly
// transparent (such a blend gives back the pixel beneath unchanged), and over an ARGB
// target done a block of pixels at a time; each pixel
// blended is cleared in the layer, which is left wholly transparent for the next paint.
template <class TargetPixel>
void BlendAndClearLayer(const juce::Image::BitmapData& target, const juce::Image::BitmapData& layer,
                        juce::Point<int> layerOrigin, const juce::Rectangle<int>& area, juce::uint32 firstAlpha) {
    constexpr int kBlock = PixelBlocks::kPixels;
    constexpr int kSpan = 4 * kBlock;
    constexpr bool kWordTarget = std::is_same_v<TargetPixel, juce::PixelARGB>;
    const juce::uint32 runAlpha = RunAlpha(firstAlpha);
    const int width = area.getWidth();
    for (int y = area.getY(); y < area.getBottom(); ++y) {
        auto* const out = target.getPixelPointer(area.getX(), y);
        // The layer is read row after row, the target only under what the layer holds: a
        // thin line's few pixels in each row, each far from the last. What lies beneath
        // them a few rows on is asked for ahead of its blend (mostly the same columns).
        juce::uint8* const ahead =
            y + kLayerBlendRowsAhead < area.getBottom() ? target.getPixelPointer(area.getX(), y + kLayerBlendRowsAhead) : nullptr;
        const auto prefetchAhead = [&](int x) {
#if defined(__GNUC__) || defined(__clang__)
            if (ahead != nullptr) __builtin_prefetch(ahead + x * target.pixelStride, 1);
#else
            juce::ignoreUnused(x);
#endif
        };
        auto* const in =
            reinterpret_cast<juce::uint32*>(layer.getPixelPointer(area.getX() - layerOrigin.x, y - layerOrigin.y));
        const auto blendOne = [&](int x) {
            if (in[x] == 0) return;
            const auto& pixel = *reinterpret_cast<const juce::PixelARGB*>(in + x);
            reinterpret_cast<TargetPixel*>(out + x * target.pixelStride)->blend(pixel, x == 0 ? firstAlpha : runAlpha);
            in[x] = 0;
        };
        blendOne(0);
        int x = 1;
        for (; x + kBlock <= width; x += kBlock) {
            // Long stretches of a thin curve's layer are empty: sixteen pixels looked at
            // at once, skipped together when all are.
            if (x % kSpan == 1 && x + kSpan <= width && !PixelBlocks::AnyHeld(in + x, kSpan)) {
                x += kSpan - kBlock;
                continue;
            }
            std::uint64_t words[kBlock * sizeof(juce::uint32) / sizeof(std::uint64_t)];
            std::memcpy(words, in + x, sizeof(words));
            std::uint64_t any = 0;
            for (const std::uint64_t word : words) any |= word;
            if (any == 0) continue;
            prefetchAhead(x);
            if constexpr (kWordTarget) {
                auto* beneath = reinterpret_cast<juce::uint32*>(out) + x;
                PixelBlocks::BlendBlock(beneath, in + x, runAlpha);
                std::memset(in + x, 0, sizeof(words));
            } else {
                for (int k = 0; k < kBlock; ++k) blendOne(x + k);
            }
        }
        for (; x < width; ++x) blendOne(x);
    }
}

}  // namespace

void SparseTransparencyLayer::PrepareForSize(int width, int height) {
    if (!layer.isValid() || layer.getWidth() != width || layer.getHeight() != height) {
        layer = juce::Image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    } else if (leftPixels) {
        layer.clear(layer.getBounds());
    }
    leftPixels = false;
}

bool SparseTransparencyLayer::Paint(juce::Graphics& g, juce::Component& component) {
    RendererSavedState* const outerState = SoftwareRendererStateOf(g);
    const float alpha = component.getAlpha();
    if (outerState == nullptr || component.getComponentEffect() != nullptr || alpha <= 0.0f || alpha >= 1.0f)
        return false;
    // The opacity a layer is drawn with, as the renderer's fill colour holds it; nearly
    // opaque, JUCE copies the layer's rows rather than blending them.
    const auto layerAlpha = static_cast<juce::uint32>(juce::Colours::black.withAlpha(alpha).getAlpha());
    if (layerAlpha == 0 || RunAlpha(layerAlpha + 1) >= 0xfe) return false;
    RendererSavedState& outer = *outerState;
    if (outer.clip == nullptr) return false;
    const juce::Image target = outer.image;
    const juce::Image::PixelFormat format = target.getFormat();
    if (format != juce::Image::ARGB && format != juce::Image::RGB) return false;
    const juce::Rectangle<int> layerBounds = outer.clip->getClipBounds();

    // The state the renderer gives a transparency layer (its clip and transform moved to
    // the layer's corner, its fill kept), made as the renderer makes it but over the kept
    // image rather than a new one of the clip's size, and dropped without being drawn:
    // blended below.
    PrepareForSize(layerBounds.getWidth(), layerBounds.getHeight());
    {
        const juce::Graphics::ScopedSaveState saved(g);
        // The context saves its state at the first change made through it: the fill set
        // to itself makes that happen before the state is changed here.
        const juce::FillType fill = outer.fillType;
        g.setFillType(fill);
        RendererSavedState& inner = *SoftwareRendererStateOf(g);
        inner.image = layer;
        inner.transform.moveOriginInDeviceSpace(-layerBounds.getPosition());
        inner.cloneClipIfMultiplyReferenced();
        inner.clip->translate(-layerBounds.getPosition());
        component.paintEntireComponent(g, true);
    }

    const juce::Rectangle<int> area = layerBounds.getIntersection(target.getBounds());
    // Pixels of the layer outside the target are not looked at: cleared next time.
    leftPixels = area != layerBounds;
    if (area.isEmpty()) return true;
    const juce::Image::BitmapData targetPixels(target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData layerPixels(layer, juce::Image::BitmapData::readWrite);
    if (format == juce::Image::ARGB)
        BlendAndClearLayer<juce::PixelARGB>(targetPixels, layerPixels, layerBounds.getPosition(), area, layerAlpha + 1);
    else
        BlendAndClearLayer<juce::PixelRGB>(targetPixels, layerPixels, layerBounds.getPosition(), area, layerAlpha + 1);
    return true;
}

void SparseTransparencyLayer::Release() {
    layer = juce::Image();
    leftPixels = false;
}

}  // namespace cantelo
