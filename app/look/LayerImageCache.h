#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/look/SparseTransparencyLayer.h"

namespace cantelo {

// Keeps what a layer of a stacked view painted (itself and its children) in an image
// at the screen's pixel scale, and draws the image while nothing it shows changes: a
// frame in which only a part of the layer changed then paints that part and copies the
// rest. The layer's repaint(area), and a child's repaint, mark the area stale; only
// stale areas are painted again. A whole repaint() of the layer makes the images of
// its children stale too, since a change they show may be repainted that way. A change
// of the layer's size, the screen's scale, its enabled state or its look-and-feel makes
// the whole image stale. While whole repaints come frame after frame (a view being
// scrolled or zoomed), the layer is painted straight rather than into an image that the
// next frame throws away.
//
// A layer that is not opaque is drawn only where its image holds pixels: the image is
// kept in tiles, a tile of wholly transparent pixels is skipped (drawing it would leave
// every pixel beneath as it was), and a tile of solid pixels is copied. At a fractional
// pixel scale the image's pixels would not meet the screen's, and the layer is painted
// straight.
//
// The image is painted under the same transform as the target it is drawn on (its
// pixels placed where the layer's pixels lie on the target), so that edges rounded at
// the target's pixels come out as they would painted straight. A window's target moves
// with the region it repaints; the image follows it where the whole layer is painted or
// shown, not for a part of it.
//
// A layer drawn over a solid colour that its parent fills beneath it (the editor's
// background under its side panels) can keep that colour beneath its own pixels: at a
// whole pixel scale its image is then opaque and copied, with the very pixels the layer
// painted over the fill gives, and the layer fills the colour beneath itself when it is
// painted straight, so that the parent may leave its area alone. Where the colour is
// not opaque, or the layer is half transparent, it is painted straight over the
// parent's fill.
class LayerImageCache : public juce::CachedComponentImage {
public:
    explicit LayerImageCache(juce::Component& owner);

    // Gives the component a cache of its own (replacing any other) and returns it.
    static LayerImageCache& Attach(juce::Component& component);
    // The same for a layer drawn over the colour of backdropColourId, as the layer finds
    // it: its parent fills that colour beneath it.
    static LayerImageCache& AttachOverBackdrop(juce::Component& component, int backdropColourId);
    // Whether the component, painted through the graphics, fills the colour beneath
    // itself: the parent's fill of that colour may leave the component's bounds out.
    static bool FillsOwnBackdrop(const juce::Component& component, juce::Graphics& g, juce::Colour colour);
    // The component's cache, or nullptr when it has none of this kind.
    static LayerImageCache* Of(const juce::Component& component);

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    // Off, every cache paints its layer straight, as if there were none (for comparing
    // the two); on by default.
    static void SetCachingEnabled(bool enabled);

    // How many times some stale part of the layer has been painted into the image.
    int GetImagePaints() const { return imagePaints; }

private:
    // What decides the image's pixels besides the stale areas.
    struct Fingerprint {
        juce::Rectangle<int> imageBounds;
        bool enabled = false;
        bool opaque = false;
        const juce::LookAndFeel* look = nullptr;
        juce::Colour backdrop;
        bool operator==(const Fingerprint&) const;
    };
    Fingerprint CurrentFingerprint(float scale) const;
    bool KeepsBackdrop(float scale) const;
    static bool IsWholeScale(float scale);
    // A new canvas for the image, with the layer's pixels where they lie on the target.
    void MakeCanvas(const Fingerprint& of, juce::Point<int> targetOffset);
    // Without the image: a half-transparent layer blended only where it holds pixels.
    void PaintStraight(juce::Graphics& g);
    void PaintStaleAreas(float scale);
    void NoteFilledTiles(const juce::RectangleList<int>& painted, float scale);

    juce::Component& owner;
    // The colour beneath the layer kept in its image; 0 for none.
    int backdropColourId = 0;
    // The image reaching from the target's origin to the layer's far corner, and the
    // layer's part of it; what lies before the layer is never drawn to.
    juce::Image canvas;
    juce::Image image;
    juce::Point<int> canvasOffset;
    Fingerprint fingerprint;
    juce::RectangleList<int> validArea;
    // Of a layer that is not opaque: what each tile holds (nothing, some pixels, or
    // solid pixels only), the solid and the other filled tiles merged into rectangles in
    // the component's own coordinates, and the solid tiles' pixels without their alpha.
    std::vector<juce::uint8> tiles;
    int tileColumns = 0;
    int tileRows = 0;
    juce::RectangleList<int> solidArea;
    juce::RectangleList<int> partialArea;
    juce::Image solidImage;
    SparseTransparencyLayer straightLayer;
    int imagePaints = 0;
    bool wholeRepaintPending = false;
    int wholeRepaintsInARow = 0;

    JUCE_DECLARE_NON_COPYABLE(LayerImageCache)
};

}  // namespace cantelo
