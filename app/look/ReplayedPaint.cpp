/*
 * Copies back the stored result of an earlier paint when its inputs match, and otherwise runs the
 * paint and stores the new result. Paint first decides whether the target's pixels can be kept at
 * all, then compares the state and, unless the paint covers everything, the pixels beneath. One
 * result is held at a time, so alternating between two areas on the same object replays neither.
 */
#include "app/look/ReplayedPaint.h"

#include <cstring>
#include <optional>

#include "app/look/SoftwareRendererState.h"
#include "app/look/TargetPixelTransform.h"

namespace cantelo {

namespace {

using ListRegion = juce::RenderingHelpers::ClipRegions<RendererSavedState>::RectangleListRegion;

// Compares exactly, since a shift of a fraction of a pixel can already change how edges are
// covered.
bool SameTransform(const juce::AffineTransform& a, const juce::AffineTransform& b) {
    return a.mat00 == b.mat00 && a.mat01 == b.mat01 && a.mat02 == b.mat02 && a.mat10 == b.mat10 && a.mat11 == b.mat11 &&
           a.mat12 == b.mat12;
}

// The rows of an area of the image, one after another, or back into it.
void CopyOut(const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, std::vector<juce::uint8>& into) {
    // Rows are packed without the image's line padding: a 10 by 3 area at 4 bytes a pixel takes
    // rows of 40 bytes, 120 in all.
    const size_t rowBytes = static_cast<size_t>(area.getWidth() * pixels.pixelStride);
    into.resize(rowBytes * static_cast<size_t>(area.getHeight()));
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy(into.data() + rowBytes * static_cast<size_t>(y),
                    pixels.getPixelPointer(area.getX(), area.getY() + y), rowBytes);
}

bool SameAs(const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, const std::vector<juce::uint8>& kept) {
    const size_t rowBytes = static_cast<size_t>(area.getWidth() * pixels.pixelStride);
    // Keeps the memcmp below from reading past a buffer of another size, such as the empty one a
    // covering paint leaves.
    if (kept.size() != rowBytes * static_cast<size_t>(area.getHeight())) return false;
    for (int y = 0; y < area.getHeight(); ++y)
        if (std::memcmp(kept.data() + rowBytes * static_cast<size_t>(y),
                        pixels.getPixelPointer(area.getX(), area.getY() + y), rowBytes) != 0)
            return false;
    return true;
}

// Has no size check of its own: the buffer must hold this very area at this pixel stride, which
// Paint ensures by comparing onTarget and format first.
void CopyIn(const juce::Image::BitmapData& pixels, juce::Rectangle<int> area, const std::vector<juce::uint8>& from) {
    const size_t rowBytes = static_cast<size_t>(area.getWidth() * pixels.pixelStride);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy(pixels.getPixelPointer(area.getX(), area.getY() + y),
                    from.data() + rowBytes * static_cast<size_t>(y), rowBytes);
}

}  // namespace

void ReplayedPaint::Paint(juce::Graphics& g, juce::Rectangle<int> area, std::vector<juce::int64> fingerprint,
                          const std::function<void(juce::Graphics&)>& paint, bool paintCoversBeneath) {
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    const std::optional<juce::AffineTransform> toPixels = TargetPixelTransform(g);
    const auto* region =
        state == nullptr || state->clip == nullptr ? nullptr : dynamic_cast<const ListRegion*>(state->clip.get());
    // Rounded outward to whole pixels. Without a transform it is empty, which makes keepable
    // false, so toPixels is dereferenced below only when it holds a value.
    const juce::Rectangle<int> onTarget =
        toPixels ? area.toFloat().transformedBy(*toPixels).getSmallestIntegerContainer() : juce::Rectangle<int>();
    // The paint can write only within a clip of exactly the area, which must lie on the image.
    const bool keepable =
        region != nullptr && !onTarget.isEmpty() && region->clip.getNumRectangles() == 1 &&
        region->clip.getBounds() == onTarget && state->image.getBounds().contains(onTarget) &&
        (state->image.getFormat() == juce::Image::RGB || state->image.getFormat() == juce::Image::ARGB);
    if (!keepable) {
        // Drops the kept result, so the next keepable call paints in full even if its state
        // matches.
        valid = false;
        paint(g);
        return;
    }
    // The state's own object does not outlive the paint's saved and restored states.
    const juce::Image image = state->image;
    const bool sameState = valid && kept.fingerprint == fingerprint && SameTransform(kept.transform, *toPixels) &&
                           kept.onTarget == onTarget && kept.format == image.getFormat() &&
                           kept.coversBeneath == paintCoversBeneath;
    // The image's pixels are reached only outside the paint, which writes them its own way.
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        if (sameState && (paintCoversBeneath || SameAs(pixels, onTarget, kept.beneath))) {
            // A juce::Image copy refers to the same pixel data, so writing through this non-const
            // handle changes the target itself.
            juce::Image writable = image;
            const juce::Image::BitmapData target(writable, juce::Image::BitmapData::readWrite);
            CopyIn(target, onTarget, kept.painted);
            ++replays;
            return;
        }
        // The pixels beneath must be taken before paint runs, as it draws over them.
        if (paintCoversBeneath)
            kept.beneath.clear();
        else
            CopyOut(pixels, onTarget, kept.beneath);
    }
    paint(g);
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        CopyOut(pixels, onTarget, kept.painted);
    }
    kept.fingerprint = std::move(fingerprint);
    kept.transform = *toPixels;
    kept.onTarget = onTarget;
    kept.format = image.getFormat();
    kept.coversBeneath = paintCoversBeneath;
    valid = true;
}

}  // namespace cantelo
