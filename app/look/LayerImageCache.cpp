#include "app/look/LayerImageCache.h"

#include "app/look/DirectPixelFill.h"
#include "app/look/HugePageImages.h"
#include "app/look/OpaqueRowCopy.h"
#include "app/look/SparseTransparencyLayer.h"
#include "app/look/TargetPixelTransform.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

namespace {

// The side of a tile, in the component's pixels.
constexpr int kTileSize = 32;
// Beyond this offset on its target, a layer's image is painted at its own origin rather
// than in a canvas reaching that far.
constexpr float kMaxTargetOffset = 8192.0f;

bool cachingEnabled = true;

enum TileContents : juce::uint8 { kEmpty, kPartial, kSolid };

TileContents ContentsOf(const juce::Image::BitmapData& pixels, const juce::Rectangle<int>& tile) {
    bool anyPixel = false, allSolid = true;
    for (int y = tile.getY(); y < tile.getBottom(); ++y) {
        const auto* row = reinterpret_cast<const juce::PixelARGB*>(pixels.getPixelPointer(tile.getX(), y));
        for (int x = 0; x < tile.getWidth(); ++x) {
            const juce::uint8 alpha = row[x].getAlpha();
            anyPixel = anyPixel || alpha != 0;
            allSolid = allSolid && alpha == 255;
        }
    }
    return allSolid ? kSolid : anyPixel ? kPartial : kEmpty;
}

void CopySolidPixels(juce::Image& from, juce::Image& to, const juce::Rectangle<int>& area) {
    const juce::Image::BitmapData source(from, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target(to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y) {
        const auto* in = reinterpret_cast<const juce::PixelARGB*>(source.getLinePointer(y));
        auto* out = reinterpret_cast<juce::PixelRGB*>(target.getLinePointer(y));
        for (int x = 0; x < area.getWidth(); ++x) out[x].set(in[x]);
    }
}

// A whole repaint of a component stands for a change anywhere in it, its children's
// images included (a change they show without repainting themselves).
void InvalidateCachedDescendants(const juce::Component& parent) {
    for (juce::Component* child : parent.getChildren()) {
        if (auto* cache = LayerImageCache::Of(*child))
            cache->invalidateAll();
        else
            InvalidateCachedDescendants(*child);
    }
}

// Where the layer's pixels lie on the target the graphics draws into, when its image
// can be painted under the target's own transform there; the origin otherwise.
juce::Point<int> TargetOffsetOf(juce::Graphics& g, float scale) {
    const std::optional<juce::AffineTransform> target = TargetPixelTransform(g);
    if (!target || target->mat00 != scale) return {};
    const float x = target->getTranslationX(), y = target->getTranslationY();
    if (x < 0.0f || y < 0.0f || x > kMaxTargetOffset || y > kMaxTargetOffset) return {};
    return {static_cast<int>(x), static_cast<int>(y)};
}

}  // namespace

LayerImageCache::LayerImageCache(juce::Component& owner) : owner(owner) {}

LayerImageCache& LayerImageCache::Attach(juce::Component& component) {
    auto* cache = new LayerImageCache(component);
    component.setCachedComponentImage(cache);
    return *cache;
}

LayerImageCache& LayerImageCache::AttachOverBackdrop(juce::Component& component, int backdropColourId) {
    auto& cache = Attach(component);
    cache.backdropColourId = backdropColourId;
    return cache;
}

LayerImageCache* LayerImageCache::Of(const juce::Component& component) {
    return dynamic_cast<LayerImageCache*>(component.getCachedComponentImage());
}

void LayerImageCache::SetCachingEnabled(bool enabled) {
    cachingEnabled = enabled;
}

bool LayerImageCache::Fingerprint::operator==(const Fingerprint& o) const {
    return imageBounds == o.imageBounds && enabled == o.enabled && opaque == o.opaque && look == o.look &&
           backdrop == o.backdrop;
}

LayerImageCache::Fingerprint LayerImageCache::CurrentFingerprint(float scale) const {
    Fingerprint now;
    now.imageBounds = owner.getLocalBounds() * scale;
    now.enabled = owner.isEnabled();
    now.opaque = owner.isOpaque();
    now.look = &owner.getLookAndFeel();
    if (backdropColourId != 0) {
        now.backdrop = owner.findColour(backdropColourId);
        now.opaque = now.opaque || now.backdrop.isOpaque();
    }
    return now;
}

bool LayerImageCache::FillsOwnBackdrop(const juce::Component& component, juce::Graphics& g, juce::Colour colour) {
    const auto* cache = Of(component);
    return cache != nullptr && cache->KeepsBackdrop(g.getInternalContext().getPhysicalPixelScaleFactor()) &&
           component.findColour(cache->backdropColourId) == colour;
}

bool LayerImageCache::KeepsBackdrop(float scale) const {
    // Blending the layer over a translucent colour in its image, or blending its image
    // over the target, would not give what blending the layer over the target gives.
    return backdropColourId != 0 && cachingEnabled && IsWholeScale(scale) && !owner.getLocalBounds().isEmpty() &&
           owner.findColour(backdropColourId).isOpaque() && owner.getAlpha() == 1.0f;
}

bool LayerImageCache::IsWholeScale(float scale) {
    return scale >= 1.0f && scale == std::floor(scale);
}

void LayerImageCache::paint(juce::Graphics& g) {
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (!cachingEnabled) {
        owner.paintEntireComponent(g, false);
        return;
    }
    if (!IsWholeScale(scale) || owner.getLocalBounds().isEmpty() || (backdropColourId != 0 && !KeepsBackdrop(scale))) {
        PaintStraight(g);
        return;
    }
    const Fingerprint now = CurrentFingerprint(scale);
    const juce::Point<int> targetOffset = TargetOffsetOf(g, scale);
    if (!image.isValid() || !(now == fingerprint)) {
        if (!image.isValid() || image.getBounds() != now.imageBounds || fingerprint.opaque != now.opaque)
            MakeCanvas(now, targetOffset);
        fingerprint = now;
        validArea.clear();
        tileColumns = (owner.getWidth() + kTileSize - 1) / kTileSize;
        tileRows = (owner.getHeight() + kTileSize - 1) / kTileSize;
        tiles.assign(static_cast<size_t>(tileColumns * tileRows), kEmpty);
        solidArea.clear();
        partialArea.clear();
        solidImage = juce::Image();
    }
    // Whole repaints frame after frame (a view being scrolled or zoomed) make every image
    // stale before it is used: the layer is painted straight, and its image made again
    // once a frame comes without one.
    wholeRepaintsInARow = wholeRepaintPending ? wholeRepaintsInARow + 1 : 0;
    wholeRepaintPending = false;
    if (wholeRepaintsInARow >= 2 && validArea.isEmpty()) {
        PaintStraight(g);
        return;
    }
    // The target's origin moves with the region a window repaints. The canvas follows it
    // where the whole layer is painted (all of it stale, or all of it shown: a snapshot, a
    // whole window), never for a part.
    if (targetOffset != canvasOffset && (validArea.isEmpty() || g.getClipBounds().contains(owner.getLocalBounds()))) {
        MakeCanvas(fingerprint, targetOffset);
        validArea.clear();
    }
    if (!validArea.containsRectangle(owner.getLocalBounds())) PaintStaleAreas(scale);

    const auto toComponent = juce::AffineTransform::scale(1.0f / scale);
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    // Opaque pixels are copied row by row where that gives the renderer's own pixels.
    if (fingerprint.opaque) {
        if (!CopyOpaqueImage(g, image, toComponent)) g.drawImageTransformed(image, toComponent, false);
        return;
    }
    for (const auto& [area, pixels] : {std::pair{&solidArea, &solidImage}, std::pair{&partialArea, &image}}) {
        if (area->isEmpty()) continue;
        const juce::Graphics::ScopedSaveState state(g);
        if (!g.reduceClipRegion(*area)) continue;
        if (pixels != &solidImage || !CopyOpaqueImage(g, *pixels, toComponent))
            g.drawImageTransformed(*pixels, toComponent, false);
    }
}

void LayerImageCache::MakeCanvas(const Fingerprint& of, juce::Point<int> targetOffset) {
    const juce::Rectangle<int> bounds = of.imageBounds + targetOffset;
    // Over a backdrop the image keeps the target's own format (its opaque pixels copied
    // whole rather than converted).
    const bool rgb = of.opaque && backdropColourId == 0;
    canvas =
        MakeImageOnHugePages(rgb ? juce::Image::RGB : juce::Image::ARGB, bounds.getRight(), bounds.getBottom(), false);
    image = canvas.getClippedImage(bounds);
    canvasOffset = targetOffset;
}

void LayerImageCache::PaintStaleAreas(float scale) {
    juce::RectangleList<int> stale(owner.getLocalBounds());
    stale.subtract(validArea);
    if (!fingerprint.opaque)
        for (const auto& area : stale) image.clear(area * scale);
    {
        juce::Graphics imageGraphics(canvas);
        imageGraphics.addTransform(juce::AffineTransform::scale(scale).translated(canvasOffset.toFloat()));
        imageGraphics.reduceClipRegion(stale);
        if (backdropColourId != 0) imageGraphics.fillAll(fingerprint.backdrop);
        owner.paintEntireComponent(imageGraphics, true);
    }
    validArea = owner.getLocalBounds();
    ++imagePaints;
    if (!fingerprint.opaque) NoteFilledTiles(stale, scale);
}

void LayerImageCache::NoteFilledTiles(const juce::RectangleList<int>& painted, float scale) {
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    const int side = kTileSize;
    const auto scaleOf = static_cast<int>(scale);
    juce::RectangleList<int> rescanned;
    for (const auto& area : painted) {
        for (int row = area.getY() / side; row * side < area.getBottom() && row < tileRows; ++row)
            for (int column = area.getX() / side; column * side < area.getRight() && column < tileColumns; ++column) {
                const juce::Rectangle<int> tile =
                    (juce::Rectangle<int>(column * side, row * side, side, side) * scaleOf)
                        .getIntersection(image.getBounds());
                tiles[static_cast<size_t>(row * tileColumns + column)] = ContentsOf(pixels, tile);
                rescanned.add(juce::Rectangle<int>(column * side, row * side, side, side)
                                  .getIntersection(owner.getLocalBounds()));
            }
    }
    // Solid tiles are copied, without their alpha, rather than blended: the same result
    // for a fraction of the work. The rest is blended where it holds any pixel.
    if (!solidImage.isValid())
        solidImage = MakeImageOnHugePages(juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    solidArea.clear();
    partialArea.clear();
    for (int row = 0; row < tileRows; ++row) {
        int column = 0;
        while (column < tileColumns) {
            const juce::uint8 contents = tiles[static_cast<size_t>(row * tileColumns + column)];
            const int first = column;
            while (column < tileColumns && tiles[static_cast<size_t>(row * tileColumns + column)] == contents) ++column;
            if (contents == kEmpty) continue;
            const auto run = juce::Rectangle<int>(first * side, row * side, (column - first) * side, side)
                                 .getIntersection(owner.getLocalBounds());
            (contents == kSolid ? solidArea : partialArea).addWithoutMerging(run);
        }
    }
    solidArea.consolidate();
    partialArea.consolidate();
    juce::RectangleList<int> copied(solidArea);
    copied.clipTo(rescanned);
    for (const auto& area : copied) CopySolidPixels(image, solidImage, area * scaleOf);
}

void LayerImageCache::PaintStraight(juce::Graphics& g) {
    if (KeepsBackdrop(g.getInternalContext().getPhysicalPixelScaleFactor()))
        FillAllDirect(g, owner.findColour(backdropColourId));
    if (!straightLayer.Paint(g, owner)) owner.paintEntireComponent(g, false);
}

bool LayerImageCache::invalidateAll() {
    validArea.clear();
    wholeRepaintPending = true;
    InvalidateCachedDescendants(owner);
    return true;
}

bool LayerImageCache::invalidate(const juce::Rectangle<int>& area) {
    validArea.subtract(area);
    return true;
}

void LayerImageCache::releaseResources() {
    canvas = juce::Image();
    image = juce::Image();
    solidImage = juce::Image();
    validArea.clear();
    straightLayer.Release();
}

}  // namespace cantelo
