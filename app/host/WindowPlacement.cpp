/*
 * Fits a rectangle into an area, working on each axis alone.
 */
#include "app/host/WindowPlacement.h"

namespace cantelo {

juce::Rectangle<int> WindowPlacement::KeepInside(juce::Rectangle<int> bounds, juce::Rectangle<int> area) {
    const int width = juce::jmin(bounds.getWidth(), area.getWidth());
    const int height = juce::jmin(bounds.getHeight(), area.getHeight());
    // An 800 wide window at x 1500 in an area from 0 to 1920 moves to 1120. One wider than the
    // area has no room to move and starts at its left edge.
    const int x = juce::jlimit(area.getX(), area.getX() + juce::jmax(0, area.getWidth() - bounds.getWidth()), bounds.getX());
    const int y =
        juce::jlimit(area.getY(), area.getY() + juce::jmax(0, area.getHeight() - bounds.getHeight()), bounds.getY());
    return {x, y, width, height};
}

}  // namespace cantelo
