/*
 * Maps an area to target pixels, trims it to the clip and the image, and issues two write
 * prefetches per row; on compilers without the builtin it does nothing.
 */
#include "app/look/TargetPrefetch.h"

#include "app/look/SoftwareRendererState.h"

namespace cantelo {

void PrefetchTargetPixels(juce::Graphics& g, juce::Rectangle<float> area) {
#if defined(__GNUC__) || defined(__clang__)
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    if (state == nullptr || state->clip == nullptr || state->transform.isRotated || !area.isFinite()) return;
    const auto& transform = state->transform;
    const juce::Rectangle<float> onTarget =
        transform.isOnlyTranslated ? transform.translated(area) : transform.transformed(area);
    // Only what the clip lets through is drawn.
    const juce::Rectangle<int> pixels = onTarget.getSmallestIntegerContainer()
                                            .getIntersection(state->clip->getClipBounds())
                                            .getIntersection(state->image.getBounds());
    // Past this point there is at least one column, so getRight() - 1 below is a pixel inside the
    // area.
    if (pixels.isEmpty()) return;
    const juce::Image::BitmapData data(state->image, juce::Image::BitmapData::readOnly);
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y) {
        const juce::uint8* line = data.getLinePointer(y);
        // The row's first and last pixels; the processor follows on from the first.
        __builtin_prefetch(line + pixels.getX() * data.pixelStride, 1);
        // The right edge is exclusive: with 4-byte pixels and x from 10 to 50, the two hints fall
        // on bytes 40 and 196 of the line.
        __builtin_prefetch(line + (pixels.getRight() - 1) * data.pixelStride, 1);
    }
#else
    juce::ignoreUnused(g, area);
#endif
}

}  // namespace cantelo
