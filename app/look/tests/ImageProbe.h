/*
 * Paints components without a window, then finds where a colour landed or whether two images
 * agree. Snapshot paints over the filled image that Blank makes, and the three span searches share
 * Near, so a pixel counts as a colour while each of red, green and blue stays within the
 * tolerance. SameImages compares colours as getPixelAt gives them, while DifferingStoredPixels
 * compares the bytes in memory.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace cantelo {

// Renders drawings into off-screen images and reads their pixels back.
namespace ImageProbe {

inline juce::Image Blank(int width, int height, juce::Colour background) {
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(background);
    return image;
}

inline juce::Image Snapshot(juce::Component& component, juce::Colour background) {
    juce::Image image = Blank(component.getWidth(), component.getHeight(), background);
    juce::Graphics g(image);
    // Passing true makes JUCE ignore the component's own alpha level, so a faded component is
    // still painted at full strength.
    component.paintEntireComponent(g, true);
    return image;
}

// The tolerance is inclusive and applies per channel: with 8, a red of 128 matches 136 but not
// 137. Alpha is not compared.
inline bool Near(juce::Colour a, juce::Colour b, int tolerance = 8) {
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// The columns (or rows) holding at least one pixel of the colour; -1 when none.
struct Span {
    int first = -1;
    int last = -1;
};

inline Span ColumnsWith(const juce::Image& image, juce::Colour colour, int tolerance = 8) {
    Span span;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (Near(image.getPixelAt(x, y), colour, tolerance)) {
                // The first match fixes the start and later ones move only the end, so matches in
                // columns 3, 4 and 9 give 3 to 9 although 5 to 8 hold none.
                if (span.first < 0) span.first = x;
                span.last = x;
                break;
            }
    return span;
}

// Keep x inside the image: JUCE reads outside pixels as transparent black, which matches black
// here because alpha is ignored.
inline Span RowsWithInColumn(const juce::Image& image, int x, juce::Colour colour, int tolerance = 8) {
    Span span;
    for (int y = 0; y < image.getHeight(); ++y)
        if (Near(image.getPixelAt(x, y), colour, tolerance)) {
            if (span.first < 0) span.first = y;
            span.last = y;
        }
    return span;
}

inline Span ColumnsInRow(const juce::Image& image, int y, juce::Colour colour, int tolerance = 8) {
    Span span;
    for (int x = 0; x < image.getWidth(); ++x)
        if (Near(image.getPixelAt(x, y), colour, tolerance)) {
            if (span.first < 0) span.first = x;
            span.last = x;
        }
    return span;
}

inline bool SameImages(const juce::Image& a, const juce::Image& b) {
    // Equal bounds let one pair of loops index both images. Formats may differ as long as the
    // colours read back equal.
    if (a.getBounds() != b.getBounds()) return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) return false;
    return true;
}

// How many pixels' stored bytes differ (premultiplied, as the renderer wrote them); -1
// where the images' sizes or formats differ.
inline int DifferingStoredPixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat()) return -1;
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    // A pixel adds one however many of its bytes differ, since the memcmp result is reduced to 0
    // or 1.
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += std::memcmp(da.getPixelPointer(x, y), db.getPixelPointer(x, y),
                                     static_cast<size_t>(da.pixelStride)) != 0;
    return differing;
}

}  // namespace ImageProbe

}  // namespace cantelo
