#include "app/look/RepeatedRowPaint.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/look/SoftwareRendererState.h"
#include "app/look/TargetPixelTransform.h"

namespace cantelo {

namespace {

using RectangleListRegion = RendererSavedState::RectangleListRegionType;

constexpr int kRowsPainted = 2;

// The runs of pixels of a row that hold anything, as [start, end) columns.
std::vector<juce::Range<int>> HeldRuns(const juce::uint32* row, int first, int end) {
    std::vector<juce::Range<int>> runs;
    for (int x = first; x < end;) {
        if (row[x] == 0) {
            ++x;
            continue;
        }
        const int start = x;
        while (x < end && row[x] != 0) ++x;
        runs.emplace_back(start, x);
    }
    return runs;
}

bool TransparentUnder(const juce::Image::BitmapData& pixels, const std::vector<juce::Range<int>>& runs, int top,
                      int bottom) {
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const juce::uint32*>(pixels.getLinePointer(y));
        juce::uint32 any = 0;
        for (const auto& run : runs)
            for (int x = run.getStart(); x < run.getEnd(); ++x) any |= row[x];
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
    // Where the row holds nothing the shapes leave any pixel beneath as it was; where it
    // holds pixels, those beneath must be transparent for the row to be what blending
    // over them gives.
    const juce::Image::BitmapData painted(row, juce::Image::BitmapData::readOnly);
    const auto* source = reinterpret_cast<const juce::uint32*>(painted.getLinePointer(0));
    const std::vector<juce::Range<int>> runs = HeldRuns(source, onTarget.getX(), onTarget.getRight());
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    if (!TransparentUnder(target, runs, onTarget.getY(), onTarget.getBottom())) return false;
    for (int y = onTarget.getY(); y < onTarget.getBottom(); ++y) {
        auto* out = reinterpret_cast<juce::uint32*>(target.getLinePointer(y));
        for (const auto& run : runs)
            for (int x = run.getStart(); x < run.getEnd(); ++x) out[x] = source[x];
    }
    return true;
}

}  // namespace cantelo
