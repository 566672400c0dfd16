#pragma once

#include <juce_graphics/juce_graphics.h>

#include "app/look/ForwardingContext.h"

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

// Fills a rectangle (in the context's user space) anywhere, its edges on whole pixels or
// not, with the context's colour, as g.fillRect(area) does and with its pixels: the pixels
// it covers whole many bytes at a time. Returns false, having drawn nothing, as
// FillBlendedRectangle does.
bool FillRectangleAnywhere(juce::LowLevelGraphicsContext& context, const juce::Rectangle<float>& area);

// What g.fillRect(area) does with the current colour, through FillRectangleAnywhere where
// it can.
void FillRectDirect(juce::Graphics& g, const juce::Rectangle<float>& area);

// What g.drawRect(area, thickness) does: its four sides filled apart through
// FillBlendedRectangle where the target's transform puts whole pixels on whole pixels (a
// move, or a scale by a whole number) and the sides do not meet across the middle.
void DrawRectDirect(juce::Graphics& g, const juce::Rectangle<int>& area, int thickness);

// A context that passes everything to the one it wraps, filling rectangles and lists of
// pixel columns through the functions above where it can: for code that draws through
// juce::Graphics (a thumbnail's waveform, an event's tinted fill). What is drawn through
// it leaves the wrapped context's state as it found it.
class DirectFillContext : public ForwardingContext {
public:
    explicit DirectFillContext(juce::LowLevelGraphicsContext& target) : ForwardingContext(target) {
        target.saveState();
    }
    ~DirectFillContext() override { Target().restoreState(); }

    void fillAll() override { fillRect(getClipBounds(), false); }
    void fillRect(const juce::Rectangle<int>& r, bool replace) override {
        if (replace || !FillBlendedRectangle(Target(), r)) Target().fillRect(r, replace);
    }
    using ForwardingContext::fillRect;
    void fillRectList(const juce::RectangleList<float>& list) override {
        if (!FillPixelColumns(Target(), list)) Target().fillRectList(list);
    }
};

}  // namespace cantelo
