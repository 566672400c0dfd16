/*
 * Writes an opaque picture's pixels straight into the software renderer's target image, or
 * declines so that the caller can draw it another way. A whole image is first presented as rows,
 * then takes the same path as any other row source: the renderer's state and the placement are
 * checked, the picture is cut to the target and to each clip rectangle, and each remaining run is
 * copied or converted by format. Every refusal comes before the first write, so false leaves the
 * target untouched.
 */
#include "app/look/OpaqueRowCopy.h"

#include <cmath>
#include <cstring>

#include "app/look/SoftwareRendererState.h"

namespace cantelo {

namespace {

using ListRegion = juce::RenderingHelpers::ClipRegions<RendererSavedState>::RectangleListRegion;

bool IsWhole(float value) {
    // Negative whole numbers pass, while 2.5 and NaN fail.
    return value == std::floor(value);
}

bool IsCopyableFormat(juce::Image::PixelFormat format) {
    return format == juce::Image::RGB || format == juce::Image::ARGB;
}

// One format's pixels set from another's, in a loop of its own for each pair of formats
// (pixels packed or, on the target, spaced apart).
template <typename Out, typename In>
void SetPixels(juce::uint8* out, int outStride, const juce::uint8* in, int count) {
    const auto* source = reinterpret_cast<const In*>(in);
    // Array indexing steps by the pixel's own size, so it fits only a packed target; otherwise the
    // pointer moves by the stride in bytes.
    if (outStride == static_cast<int>(sizeof(Out))) {
        auto* target = reinterpret_cast<Out*>(out);
        for (int i = 0; i < count; ++i) target[i].set(source[i]);
        return;
    }
    for (int i = 0; i < count; ++i, out += outStride) reinterpret_cast<Out*>(out)->set(source[i]);
}

// Drawing an opaque pixel sets the target's pixel to it (its blend lets nothing through);
// this is that setting, from the picture's format to the target's.
void CopyPixels(juce::uint8* out, int outStride, juce::Image::PixelFormat outFormat, const juce::uint8* in,
                juce::Image::PixelFormat inFormat, int count) {
    const int inStride = inFormat == juce::Image::ARGB ? 4 : 3;
    // Equal formats are not enough for one block copy: 3-byte RGB pixels set 4 bytes apart would
    // land out of step.
    if (outFormat == inFormat && outStride == inStride) {
        std::memcpy(out, in, static_cast<size_t>(count * inStride));
        return;
    }
    const bool argbOut = outFormat == juce::Image::ARGB;
    if (inFormat == juce::Image::ARGB) {
        if (argbOut)
            SetPixels<juce::PixelARGB, juce::PixelARGB>(out, outStride, in, count);
        else
            SetPixels<juce::PixelRGB, juce::PixelARGB>(out, outStride, in, count);
    } else {
        if (argbOut)
            SetPixels<juce::PixelARGB, juce::PixelRGB>(out, outStride, in, count);
        else
            SetPixels<juce::PixelRGB, juce::PixelRGB>(out, outStride, in, count);
    }
}

}  // namespace

bool CopyOpaqueRows(juce::Graphics& g, const OpaqueRows& rows, const juce::AffineTransform& placement) {
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    if (state == nullptr || !IsCopyableFormat(rows.format) || !IsCopyableFormat(state->image.getFormat()) ||
        !state->fillType.isColour() || state->fillType.colour.getAlpha() != 0xff || !rows.rowPixels)
        return false;
    // With nothing to paint the work counts as done, so the caller has no reason to draw again.
    if (state->clip == nullptr || rows.width <= 0 || rows.height <= 0) return true;
    const auto* region = dynamic_cast<const ListRegion*>(state->clip.get());
    const juce::AffineTransform t = state->transform.getTransformWith(placement);
    if (region == nullptr || t.mat00 != 1.0f || t.mat11 != 1.0f || t.mat01 != 0.0f || t.mat10 != 0.0f ||
        !IsWhole(t.mat02) || !IsWhole(t.mat12))
        return false;

    // The picture's place on the target, as the renderer's untransformed blit finds it.
    const juce::Point<int> origin(static_cast<int>(t.mat02), static_cast<int>(t.mat12));
    // Keeps all writes inside the image: a 10-pixel-wide picture at x = -3 leaves target columns 0
    // to 6.
    const juce::Rectangle<int> area =
        juce::Rectangle<int>(origin.x, origin.y, rows.width, rows.height).getIntersection(state->image.getBounds());
    if (area.isEmpty()) return true;
    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    const int inStride = rows.format == juce::Image::ARGB ? 4 : 3;
    // Pixels are set, not blended, so the order of the clip rectangles does not matter.
    for (const auto& clip : region->clip) {
        const juce::Rectangle<int> part = clip.getIntersection(area);
        if (part.isEmpty()) continue;
        for (int y = part.getY(); y < part.getBottom(); ++y) {
            // Steps back from target to picture coordinates: with the origin at -3, target column
            // 0 reads picture column 3, 9 bytes into an RGB row.
            const juce::uint8* in = rows.rowPixels(y - origin.y) + (part.getX() - origin.x) * inStride;
            CopyPixels(target.getPixelPointer(part.getX(), y), target.pixelStride, target.pixelFormat, in, rows.format,
                       part.getWidth());
        }
    }
    return true;
}

bool CopyOpaqueImage(juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement) {
    if (!image.isValid() || !IsCopyableFormat(image.getFormat())) return false;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    const int stride = image.getFormat() == juce::Image::ARGB ? 4 : 3;
    // OpaqueRows carries no pixel stride and its reader assumes packed pixels, so spaced ones are
    // refused. Padding between lines does no harm, as each row's pointer is looked up.
    if (pixels.pixelStride != stride) return false;
    OpaqueRows rows;
    rows.width = image.getWidth();
    rows.height = image.getHeight();
    rows.format = image.getFormat();
    // Borrows the local pixel data, so rows must not be kept beyond this call.
    rows.rowPixels = [&pixels](int row) -> const juce::uint8* { return pixels.getLinePointer(row); };
    return CopyOpaqueRows(g, rows, placement);
}

}  // namespace cantelo
