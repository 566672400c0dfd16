/*
 * Computes the main panel's child rectangles from its size and lane count, without touching any
 * component. The bottom strip is cut first, then the lanes take their share of the remaining
 * height, and the keys, editing area and right-hand column split what is left.
 */
#include "app/songview/MainPanelGeometry.h"

#include <algorithm>

namespace cantelo {

namespace {

constexpr int kSelectorWidth = 160;
constexpr int kSelectorHeight = 52;
constexpr int kSelectorMargin = 8;
constexpr int kSelectorShift = 48;

}  // namespace

MainPanelLayout MainPanelLayout::Compute(int width, int height, int visibleLanes) {
    const int w = std::max(0, width);
    const int h = std::max(0, height);
    const int t = kBarThickness;
    MainPanelLayout layout;

    // One lane more than the visible count is reserved: three visible lanes give 24 * 4 = 96
    // pixels.
    const int markArea = kLaneHeight * (std::max(0, visibleLanes) + 1);
    const int aboveStrip = std::max(0, h - t);

    // The bottom strip, from the right: an empty corner, zoom in, the slider, zoom out,
    // then the scroll bar back to the keys' column.
    juce::Rectangle<int> strip(0, aboveStrip, w, std::min(h, t));
    // At width 800 the scroll bar ends up spanning 78 to 618.
    strip.removeFromRight(t);
    layout.horizontalZoomIn = strip.removeFromRight(t);
    layout.horizontalZoomSlider = strip.removeFromRight(kZoomSliderLength);
    layout.horizontalZoomOut = strip.removeFromRight(t);
    strip.removeFromLeft(kKeysWidth);
    layout.horizontalScrollBar = strip;

    const int lanes = std::min(aboveStrip, markArea);
    layout.markPanel = {0, 0, std::max(0, w - t), lanes};

    juce::Rectangle<int> column(std::max(0, w - t), lanes, std::min(w, t), std::max(0, aboveStrip - lanes));
    layout.verticalZoomIn = column.removeFromBottom(t);
    layout.verticalZoomSlider = column.removeFromBottom(kZoomSliderLength);
    layout.verticalZoomOut = column.removeFromBottom(t);
    layout.verticalScrollBar = column;

    const int areaHeight = std::max(0, aboveStrip - lanes);
    const int areaWidth = std::max(0, w - kKeysWidth - t);
    layout.keys = {0, lanes, std::min(w, kKeysWidth), areaHeight};
    layout.editingArea = {kKeysWidth, lanes, areaWidth, areaHeight};
    // When the lanes don't fit, the top goes negative so the bottom still meets the strip: height
    // 60 with a 96-pixel mark area gives y = -50.
    layout.overlays = {kKeysWidth, lanes - markArea, areaWidth, std::max(aboveStrip, markArea)};

    // The shift shrinks on narrow panels: width 120 gives 78 + 8 + 12 = 98, and from 156 up x
    // stays at 134.
    const int selectorX = kKeysWidth + kSelectorMargin + std::min(std::max(0, w - 108), kSelectorShift);
    const int selectorBottom = lanes + areaHeight - kSelectorMargin;
    layout.languageSelector =
        juce::Rectangle<int>(selectorX, selectorBottom - kSelectorHeight, kSelectorWidth, kSelectorHeight)
            .getIntersection(layout.editingArea);
    return layout;
}

}  // namespace cantelo
