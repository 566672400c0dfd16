#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace cantelo {

// A path over frames [first, end): runs of valid values joined by lines, a lone point
// drawn as a short dash; stops at the right edge. Zoomed out, many frames share a
// pixel column: of those after the column's first point only the lowest, the highest
// and the last are drawn, so the path stays as long as the panel is wide. With
// areaBelow, also the area under each run down to the given height.
juce::Path TraceCurve(int first, int end, float width, float height, double xOfFrameZero, double pixelsPerFrame,
                      const std::function<double(int)>& valueAt, const std::function<double(double)>& yOfValue,
                      juce::Path* areaBelow);

// The same curve as one-pixel columns, each spanning the values its frames reach and
// joined to the column before: the cheap form for a view where many frames share a
// column. Stops at the right edge.
juce::RectangleList<float> CurveColumns(int first, int end, float width, float thickness,
                                        double xOfFrameZero, double pixelsPerFrame,
                                        const std::function<double(int)>& valueAt,
                                        const std::function<double(double)>& yOfValue);

// Fills the columns with the context's colour, as g.fillRectList(columns) does and with
// its pixels, written straight into the software renderer's image where it can.
void FillCurveColumns(juce::Graphics& g, const juce::RectangleList<float>& columns);

}  // namespace cantelo
