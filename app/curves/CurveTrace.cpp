/*
 * Turns placed curve points into shapes to fill: a line path, the area below it, or one-pixel
 * columns. Trace walks the points once, splitting them into runs at frames without a value and
 * thinning frames that share a pixel column, and builds the line and the area from the same
 * emitted points. The column form leaves the gathering to CurveColumnGather and is filled by
 * FillCurveColumns.
 */
#include "app/curves/CurveTrace.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/look/DirectPixelFill.h"

namespace cantelo {

namespace {

// The line over the points and, with areaBelow, the area below it; without the line
// (kLine false), the area alone, the same as with it.
template <bool kLine>
juce::Path Trace(const CurvePoints& points, float height, juce::Path* areaBelow) {
    juce::Path path, area;
    auto emit = [&](juce::Point<float> p) {
        if (kLine) path.lineTo(p);
        if (areaBelow != nullptr) area.lineTo(p);
    };
    // Zoomed out, many frames share a pixel column: of those after the column's first
    // point only the lowest, the highest and the last are drawn, in frame order.
    struct Sample {
        // k is the point's index, used to restore frame order and to spot one point held in two
        // roles.
        juce::Point<float> p;
        int k;
    };
    int runLength = 0, column = 0;
    bool pending = false;
    Sample lowest{}, highest{}, latest{};
    auto flush = [&] {
        if (!pending) return;
        Sample samples[] = {lowest, highest, latest};
        // If a column's first frame is 4 and frames 5 to 8 have y 30, 5, 20 and 15, the lowest is
        // 5, the highest 6 and the latest 8, emitted in that order. Sorting puts equal indices
        // side by side, so the check below drops repeats.
        std::sort(std::begin(samples), std::end(samples), [](const Sample& a, const Sample& b) { return a.k < b.k; });
        int emitted = -1;
        for (const auto& sample : samples) {
            if (sample.k == emitted) continue;
            emit(sample.p);
            emitted = sample.k;
        }
        pending = false;
    };
    auto endRun = [&] {
        // Points still held for the last column must go out before the run is closed.
        flush();
        if (runLength == 0) return;
        // A lone point would have no length, so it gets a dash two pixels wide, and the area below
        // is widened to match.
        if (kLine && runLength == 1) path.lineTo(latest.p.translated(2.0f, 0.0f));
        if (areaBelow != nullptr) {
            area.lineTo(runLength == 1 ? latest.p.x + 2.0f : latest.p.x, height);
            area.closeSubPath();
        }
        runLength = 0;
    };
    for (int k = 0; k < points.size(); ++k) {
        const auto i = static_cast<size_t>(k);
        if (points.valid[i] == 0) {
            endRun();
            continue;
        }
        const float x = points.x[i];
        const Sample sample{{x, points.y[i]}, k};
        const auto sampleColumn = static_cast<int>(std::floor(x));
        if (runLength == 0) {
            if (kLine) path.startNewSubPath(sample.p);
            if (areaBelow != nullptr) {
                area.startNewSubPath(sample.p.x, height);
                area.lineTo(sample.p);
            }
            column = sampleColumn;
        } else if (sampleColumn == column) {
            if (!pending) {
                lowest = highest = sample;
                pending = true;
            }
            // y grows downwards, so the lowest point on screen has the largest y.
            if (sample.p.y > lowest.p.y) lowest = sample;
            if (sample.p.y < highest.p.y) highest = sample;
        } else {
            flush();
            emit(sample.p);
            column = sampleColumn;
        }
        latest = sample;
        ++runLength;
    }
    endRun();
    if (areaBelow != nullptr) *areaBelow = std::move(area);
    return path;
}

}  // namespace

juce::Path TraceCurve(const CurvePoints& points, float height, juce::Path* areaBelow) {
    return Trace<true>(points, height, areaBelow);
}

juce::Path TraceAreaBelow(const CurvePoints& points, float height) {
    juce::Path area;
    // The returned line is empty here and is dropped; only the area is wanted.
    Trace<false>(points, height, &area);
    return area;
}

juce::RectangleList<float> CurveColumns(const CurvePoints& points, float thickness) {
    juce::RectangleList<float> columns;
    // front and back need at least one point. The 2 covers partly filled ends: x from 0.9 to 2.1
    // truncates to 1 but touches columns 0, 1 and 2.
    if (points.size() > 0)
        columns.ensureStorageAllocated(std::max(0, static_cast<int>(points.x.back() - points.x.front())) + 2);
    CurveColumnGather gather(columns, thickness);
    for (size_t i = 0; i < points.x.size(); ++i) {
        if (points.valid[i] == 0)
            gather.Gap();
        else
            gather.Add(points.x[i], points.y[i]);
    }
    gather.Flush();
    return columns;
}

void FillCurveColumns(juce::Graphics& g, const juce::RectangleList<float>& columns) {
    // The general fill runs only when the direct one reports that it did not draw.
    if (!FillPixelColumns(g.getInternalContext(), columns)) g.fillRectList(columns);
}

}  // namespace cantelo
