#include "app/look/RepeatedRowPaint.h"

#include <cstdint>
#include <cstring>

#include "app/look/SoftwareRendererState.h"
#include "app/look/TargetPixelTransform.h"

namespace cantelo {

namespace {

using RectangleListRegion = RendererSavedState::RectangleListRegionType;

constexpr int kRowsPainted = 2;

bool WhollyTransparent(const juce::Image::BitmapData& pixels, const juce::Rectangle<int>& area) {
    const auto bytes = static_cast<size_t>(area.getWidth()) * 4;
    for (int y = area.getY(); y < area.getBottom(); ++y) {
        const auto* row = pixels.getPixelPointer(area.getX(), y);
        std::uint64_t any = 0;
        size_t i = 0;
        for (; i + sizeof(any) <= bytes; i += sizeof(any)) {
            std::uint64_t word;
            std::memcpy(&word, row + i, sizeof(word));
            any |= word;
        }
        for (; i < bytes; ++i) any |= row[i];
        if (any != 0) return false;
    }
    return true;
}

}  // namespace

bool PaintRepeatedRow(juce::Graphics& g, juce::Rectangle<int> area,
                      const std::function<void(juce::Graphics&, float top, float height)>& paintRow) {
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    const std::optional<juce::AffineTransform> toPixels = TargetPixelTransform(g);
    if (state == nullptr || !toPixels || state->clip == nullptr || area.isEmpty() ||
        state->image.getFormat() != juce::Image::ARGB)
        return false;
    const auto* clip = dynamic_cast<const RectangleListRegion*>(state->clip.get());
    const juce::Rectangle<int> onTarget = area.toFloat().transformedBy(*toPixels).getSmallestIntegerContainer();
    if (clip == nullptr || clip->clip.getNumRectangles() != 1 || !clip->clip.getBounds().contains(onTarget) ||
        !state->image.getBounds().contains(onTarget) || onTarget.getHeight() < kRowsPainted)
        return false;
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    if (!WhollyTransparent(target, onTarget)) return false;

    // The rows are painted under the target's own transform moved up to the area's first
    // row, so that every edge is rounded as it would be on the target. Two of them: the
    // renderer blends a shape one screen row high by another route, rounding otherwise.
    const float scale = toPixels->mat00;
    juce::Image row(juce::Image::ARGB, onTarget.getRight(), kRowsPainted, true, juce::SoftwareImageType());
    {
        juce::Graphics rowGraphics(row);
        rowGraphics.addTransform(toPixels->translated(0.0f, static_cast<float>(-onTarget.getY())));
        paintRow(rowGraphics, static_cast<float>(area.getY()), static_cast<float>(kRowsPainted) / scale);
    }
    const juce::Image::BitmapData painted(row, juce::Image::BitmapData::readOnly);
    const auto* source = painted.getPixelPointer(onTarget.getX(), 0);
    const auto bytes = static_cast<size_t>(onTarget.getWidth()) * 4;
    for (int y = onTarget.getY(); y < onTarget.getBottom(); ++y)
        std::memcpy(target.getPixelPointer(onTarget.getX(), y), source, bytes);
    return true;
}

}  // namespace cantelo
