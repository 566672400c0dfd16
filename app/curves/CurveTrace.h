#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

#include "app/curves/CurveValues.h"

namespace cantelo {

// A curve's frames placed on a panel, from its first frame up to the right edge: each
// frame's x, and its y where the frame has a value. Placed once, a curve's outline and
// the area below it are both drawn from the same points.
struct CurvePoints {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<char> valid;

    int size() const { return static_cast<int>(x.size()); }
};

// Where a panel puts values: y = height - pixelsPerUnit * (value - base), one map for a
// whole curve.
struct ValueScale {
    double height;
    double pixelsPerUnit;
    double base;

    double operator()(double value) const { return height - pixelsPerUnit * (value - base); }
};

// The frames [first, end) placed at x = xOfFrameZero + pixelsPerFrame * frame and
// y = yOfValue(value), stopping at the first frame at or past the right edge.
template <typename ValueAt, typename YOfValue>
CurvePoints PlaceCurve(int first, int end, float width, double xOfFrameZero, double pixelsPerFrame,
                       const ValueAt& valueAt, const YOfValue& yOfValue) {
    CurvePoints points;
    const auto count = static_cast<size_t>(std::max(0, end - first));
    points.x.resize(count);
    points.y.resize(count);
    points.valid.resize(count);
    float* const xs = points.x.data();
    float* const ys = points.y.data();
    char* const valid = points.valid.data();
    size_t placed = 0;
    for (; placed < count; ++placed) {
        const int k = first + static_cast<int>(placed);
        const auto x = static_cast<float>(xOfFrameZero + pixelsPerFrame * k);
        if (x >= width) break;
        const double v = valueAt(k);
        const bool isValue = curvevalue::IsValid(v);
        xs[placed] = x;
        ys[placed] = isValue ? static_cast<float>(yOfValue(v)) : 0.0f;
        valid[placed] = isValue ? 1 : 0;
    }
    points.x.resize(placed);
    points.y.resize(placed);
    points.valid.resize(placed);
    return points;
}

// A path over the points: runs of valid values joined by lines, a lone point drawn as a
// short dash. Zoomed out, many frames share a pixel column: of those after the column's
// first point only the lowest, the highest and the last are drawn, so the path stays as
// long as the panel is wide. With areaBelow, also the area under each run down to the
// given height.
juce::Path TraceCurve(const CurvePoints& points, float height, juce::Path* areaBelow);

// The same curve as one-pixel columns, each spanning the values its frames reach and
// joined to the column before: the cheap form for a view where many frames share a
// column.
juce::RectangleList<float> CurveColumns(const CurvePoints& points, float thickness);

// Fills the columns with the context's colour, as g.fillRectList(columns) does and with
// its pixels, written straight into the software renderer's image where it can.
void FillCurveColumns(juce::Graphics& g, const juce::RectangleList<float>& columns);

}  // namespace cantelo
