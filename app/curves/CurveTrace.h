#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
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

// The area TraceCurve gives through areaBelow, without making the line: for a curve
// drawn as columns, which shades the area below it still.
juce::Path TraceAreaBelow(const CurvePoints& points, float height);

// The same curve as one-pixel columns, each spanning the values its frames reach and
// joined to the column before: the cheap form for a view where many frames share a
// column.
juce::RectangleList<float> CurveColumns(const CurvePoints& points, float thickness);

// Zoomed out so far that a frame (10 ticks) is under half a pixel, a curve sweeps up
// and down within a pixel column: columns draw it far quicker than a stroked line.
inline bool DrawsCurveAsColumns(double pixelsPerTick) {
    return pixelsPerTick * 10.0 < 0.5;
}

// Gathers a curve's points, in order, into the columns CurveColumns makes of them.
class CurveColumnGather {
public:
    CurveColumnGather(juce::RectangleList<float>& into, float thickness) : columns(into), thickness(thickness) {}

    void Add(float x, float y) {
        const auto c = static_cast<int>(std::floor(x));
        if (!open || c != column) {
            Flush();
            // A run going on from the column before starts where that one ended.
            top = bottom = joined ? last : y;
            column = c;
            open = true;
        }
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        last = y;
        joined = true;
    }
    // A frame without a value: the run ends.
    void Gap() {
        Flush();
        joined = false;
    }
    void Flush() {
        if (!open) return;
        columns.addWithoutMerging({static_cast<float>(column), top - thickness / 2.0f, 1.0f, bottom - top + thickness});
        open = false;
    }

private:
    juce::RectangleList<float>& columns;
    const float thickness;
    int column = 0;
    float top = 0.0f, bottom = 0.0f, last = 0.0f;
    bool open = false, joined = false;
};

// What CurveColumns(PlaceCurve(...), thickness) gives, made as the frames are placed,
// without keeping the points: where only the columns are drawn, nothing else needs them.
template <typename ValueAt, typename YOfValue>
juce::RectangleList<float> PlaceCurveColumns(int first, int end, float width, double xOfFrameZero,
                                             double pixelsPerFrame, const ValueAt& valueAt, const YOfValue& yOfValue,
                                             float thickness) {
    juce::RectangleList<float> columns;
    if (end <= first) return columns;
    const auto firstX = static_cast<float>(xOfFrameZero + pixelsPerFrame * first);
    const float lastX = std::min(width, static_cast<float>(xOfFrameZero + pixelsPerFrame * (end - 1)));
    columns.ensureStorageAllocated(std::max(0, static_cast<int>(lastX - firstX)) + 2);
    CurveColumnGather gather(columns, thickness);
    for (int k = first; k < end; ++k) {
        const auto x = static_cast<float>(xOfFrameZero + pixelsPerFrame * k);
        if (x >= width) break;
        const double v = valueAt(k);
        if (curvevalue::IsValid(v))
            gather.Add(x, static_cast<float>(yOfValue(v)));
        else
            gather.Gap();
    }
    gather.Flush();
    return columns;
}

// Fills the columns with the context's colour, as g.fillRectList(columns) does and with
// its pixels, written straight into the software renderer's image where it can.
void FillCurveColumns(juce::Graphics& g, const juce::RectangleList<float>& columns);

}  // namespace cantelo
