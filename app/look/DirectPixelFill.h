#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// Fills rectangles that each span whole pixel columns on the target, in order from left
// to right and none overlapping (a waveform's columns), with the context's colour: the
// very pixels JUCE's software renderer gives for fillRectList, written straight into its
// image rather than through an edge table sorted row by row. Returns false, having drawn
// nothing, where it cannot promise those pixels: another kind of context, a rotated
// transform, a clip that is not a list of rectangles, a fill that is not one colour,
// fewer than two rectangles, columns out of order or not on whole pixels.
bool FillPixelColumns(juce::LowLevelGraphicsContext& context, const juce::RectangleList<float>& columns);

// Fills a rectangle (in the context's user space) with the context's colour, blending it
// over what lies beneath or, opaque, replacing it: the very pixels JUCE's software
// renderer gives, many bytes at a time rather than a pixel at a time. Returns false, having
// drawn nothing, for another kind of context, a rotated transform, a clip that is not a
// list of rectangles or a fill that is not one colour.
bool FillBlendedRectangle(juce::LowLevelGraphicsContext& context, const juce::Rectangle<int>& area);

// Fills a rectangle (in the context's user space) that falls on whole pixels of the
// target, as g.fillRect(area) does and with its pixels. Returns false, having drawn
// nothing, where the rectangle's edges do not fall on whole pixels, and as
// FillBlendedRectangle does.
bool FillRectangleOnWholePixels(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area);
// The same, with the same pixels, for a backdrop across a large target that little is
// drawn over soon after: on a target larger than the caches keep, opaque rows are written
// past them, so that they are not first read from memory and do not push out what the
// caches hold.
bool StreamRectangleOnWholePixels(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area);

// What g.fillAll(colour) does, through FillBlendedRectangle where it can.
void FillAllDirect(juce::Graphics& g, juce::Colour colour);

// What g.fillRect(area) does with the current colour, through FillBlendedRectangle where
// it can.
void FillRectDirect(juce::Graphics& g, const juce::Rectangle<int>& area);

// What g.drawRect(area, thickness) does: its four sides filled apart through
// FillBlendedRectangle where the target's transform puts whole pixels on whole pixels (a
// move, or a scale by a whole number) and the sides do not meet across the middle.
void DrawRectDirect(juce::Graphics& g, const juce::Rectangle<int>& area, int thickness);

// A context that passes everything to the one it wraps, filling rectangles and lists of
// pixel columns through the functions above where it can: for code that draws through
// juce::Graphics (a thumbnail's waveform, an event's tinted fill). What is drawn through
// it leaves the wrapped context's state as it found it.
class DirectFillContext : public juce::LowLevelGraphicsContext {
public:
    explicit DirectFillContext(juce::LowLevelGraphicsContext& target) : target(target) { target.saveState(); }
    ~DirectFillContext() override { target.restoreState(); }

    bool isVectorDevice() const override { return target.isVectorDevice(); }
    void setOrigin(juce::Point<int> o) override { target.setOrigin(o); }
    void addTransform(const juce::AffineTransform& t) override { target.addTransform(t); }
    float getPhysicalPixelScaleFactor() override { return target.getPhysicalPixelScaleFactor(); }
    bool clipToRectangle(const juce::Rectangle<int>& r) override { return target.clipToRectangle(r); }
    bool clipToRectangleList(const juce::RectangleList<int>& r) override { return target.clipToRectangleList(r); }
    void excludeClipRectangle(const juce::Rectangle<int>& r) override { target.excludeClipRectangle(r); }
    void clipToPath(const juce::Path& p, const juce::AffineTransform& t) override { target.clipToPath(p, t); }
    void clipToImageAlpha(const juce::Image& i, const juce::AffineTransform& t) override {
        target.clipToImageAlpha(i, t);
    }
    bool clipRegionIntersects(const juce::Rectangle<int>& r) override { return target.clipRegionIntersects(r); }
    juce::Rectangle<int> getClipBounds() const override { return target.getClipBounds(); }
    bool isClipEmpty() const override { return target.isClipEmpty(); }
    void saveState() override { target.saveState(); }
    void restoreState() override { target.restoreState(); }
    void beginTransparencyLayer(float opacity) override { target.beginTransparencyLayer(opacity); }
    void endTransparencyLayer() override { target.endTransparencyLayer(); }
    void setFill(const juce::FillType& f) override { target.setFill(f); }
    void setOpacity(float o) override { target.setOpacity(o); }
    void setInterpolationQuality(juce::Graphics::ResamplingQuality q) override { target.setInterpolationQuality(q); }
    void fillAll() override { fillRect(getClipBounds(), false); }
    void fillRect(const juce::Rectangle<int>& r, bool replace) override {
        if (replace || !FillBlendedRectangle(target, r)) target.fillRect(r, replace);
    }
    void fillRect(const juce::Rectangle<float>& r) override { target.fillRect(r); }
    void fillRectList(const juce::RectangleList<float>& list) override {
        if (!FillPixelColumns(target, list)) target.fillRectList(list);
    }
    void fillPath(const juce::Path& p, const juce::AffineTransform& t) override { target.fillPath(p, t); }
    void drawImage(const juce::Image& i, const juce::AffineTransform& t) override { target.drawImage(i, t); }
    void drawLine(const juce::Line<float>& l) override { target.drawLine(l); }
    void setFont(const juce::Font& f) override { target.setFont(f); }
    const juce::Font& getFont() override { return target.getFont(); }
    void drawGlyph(int glyph, const juce::AffineTransform& t) override { target.drawGlyph(glyph, t); }
    bool drawTextLayout(const juce::AttributedString& s, const juce::Rectangle<float>& r) override {
        return target.drawTextLayout(s, r);
    }

private:
    juce::LowLevelGraphicsContext& target;

    JUCE_DECLARE_NON_COPYABLE(DirectFillContext)
};

}  // namespace cantelo
