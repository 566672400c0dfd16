#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// The horizontal view of the song editor on one component: the visible tick range
// spread over the component's width. An empty view (first = last) or no width maps
// every x to the first tick and every tick to x 0, and paints nothing.
struct TickAxis {
    int first = 0;
    int last = 0;
    double width = 0.0;

    bool IsEmpty() const { return last == first || width <= 0.0; }
    double PixelsPerTick() const { return IsEmpty() ? 0.0 : width / (last - first); }
    double TickToX(double tick) const { return IsEmpty() ? 0.0 : (tick - first) * PixelsPerTick(); }
    double XToTick(double x) const { return IsEmpty() ? first : first + x / PixelsPerTick(); }
    // The tick of x clamped into [0, width]; with snap the nearest point of the grid
    // (a grid of 0 counts as 1), as an int.
    double PointToTick(double x, bool snap, int grid) const;
};

// Shades a tick range over the full height and draws its edges in the colour, each
// edge only where it lies strictly inside the component.
void PaintTickRange(juce::Graphics& g, const TickAxis& axis, int start, int end, int height, juce::Colour edge);

}  // namespace cantelo
