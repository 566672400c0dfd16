/*
 * Passes drawing calls on to another graphics context and keeps no drawing state of its own. Clip,
 * transform, fill, font and the stack of saved states all live in the target, so calls made here
 * and calls made on the target directly act on the same state. A derived class overrides the calls
 * it wants to change and uses Target() to carry out the rest.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// A context that hands every call to the one it wraps: what is drawn through it takes the
// wrapped context's own paths, and no fill that writes a software renderer's pixels
// straight sees the renderer behind it. A base for contexts that take over a few calls.
class ForwardingContext : public juce::LowLevelGraphicsContext {
public:
    // The target is held by reference and not owned, so it must outlive this object.
    explicit ForwardingContext(juce::LowLevelGraphicsContext& target) : target(target) {}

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
    // Each save pushes onto the target's own stack and needs its matching restore. A derived class
    // that keeps state of its own per level has to override both and still forward them.
    void saveState() override { target.saveState(); }
    void restoreState() override { target.restoreState(); }
    void beginTransparencyLayer(float opacity) override { target.beginTransparencyLayer(opacity); }
    void endTransparencyLayer() override { target.endTransparencyLayer(); }
    void setFill(const juce::FillType& f) override { target.setFill(f); }
    void setOpacity(float o) override { target.setOpacity(o); }
    void setInterpolationQuality(juce::Graphics::ResamplingQuality q) override { target.setInterpolationQuality(q); }
    void fillAll() override { target.fillAll(); }
    // The two fillRect overloads are separate virtuals: overriding one leaves calls with the other
    // rectangle type going straight to the target.
    void fillRect(const juce::Rectangle<int>& r, bool replace) override { target.fillRect(r, replace); }
    void fillRect(const juce::Rectangle<float>& r) override { target.fillRect(r); }
    void fillRectList(const juce::RectangleList<float>& list) override { target.fillRectList(list); }
    // Sees only the paths handed to this context. When the target turns a rectangle or a line into
    // a path, it does so within itself and an override here is not called.
    void fillPath(const juce::Path& p, const juce::AffineTransform& t) override { target.fillPath(p, t); }
    void drawImage(const juce::Image& i, const juce::AffineTransform& t) override { target.drawImage(i, t); }
    void drawLine(const juce::Line<float>& l) override { target.drawLine(l); }
    void setFont(const juce::Font& f) override { target.setFont(f); }
    const juce::Font& getFont() override { return target.getFont(); }
    void drawGlyph(int glyph, const juce::AffineTransform& t) override { target.drawGlyph(glyph, t); }
    // The target's answer decides who draws the text: on false JUCE lays it out itself and draws
    // it through this context, on true the target has drawn it and no override here saw its
    // glyphs.
    bool drawTextLayout(const juce::AttributedString& s, const juce::Rectangle<float>& r) override {
        return target.drawTextLayout(s, r);
    }

protected:
    juce::LowLevelGraphicsContext& Target() const { return target; }

private:
    juce::LowLevelGraphicsContext& target;

    JUCE_DECLARE_NON_COPYABLE(ForwardingContext)
};

}  // namespace cantelo
