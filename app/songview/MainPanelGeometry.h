#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// Where the main panel puts its children for a size and a number of shown mark lanes.
// Every length is clipped to what is left, so small sizes never give negative widths.
struct MainPanelLayout {
    static constexpr int kKeysWidth = 78;
    static constexpr int kBarThickness = 14;
    static constexpr int kZoomSliderLength = 140;
    static constexpr int kLaneHeight = 24;

    juce::Rectangle<int> markPanel;
    juce::Rectangle<int> keys;
    // The background, the note area and every mode panel.
    juce::Rectangle<int> editingArea;
    // The bulk-selection overlay and the play-position line: over the lanes and the area.
    juce::Rectangle<int> overlays;
    juce::Rectangle<int> horizontalScrollBar;
    juce::Rectangle<int> horizontalZoomOut;
    juce::Rectangle<int> horizontalZoomSlider;
    juce::Rectangle<int> horizontalZoomIn;
    juce::Rectangle<int> verticalScrollBar;
    juce::Rectangle<int> verticalZoomOut;
    juce::Rectangle<int> verticalZoomSlider;
    juce::Rectangle<int> verticalZoomIn;
    juce::Rectangle<int> languageSelector;

    static MainPanelLayout Compute(int width, int height, int visibleLanes);
};

}  // namespace cantelo
