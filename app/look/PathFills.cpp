#include "app/look/PathFills.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/look/SoftwareRendererState.h"

namespace cantelo {

namespace {

using namespace EdgeLines;
using ListRegion = juce::RenderingHelpers::ClipRegions<RendererSavedState>::RectangleListRegion;

// How many rows ahead of the one being filled its pixels are asked into the cache.
constexpr int kRowsAhead = 6;

}  // namespace

void PathFills::Fill(juce::Graphics& g, const juce::Path& path) {
    if (FillDirect(g, path))
        ++directFills;
    else
        g.fillPath(path);
}

void PathFills::Stroke(juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke) {
    stroked.clear();
    stroke.createStrokedPath(stroked, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    Fill(g, stroked);
}

// The steps of the renderer's fillPath: the path flattened under the context's transform
// into an edge table over the clip's bounds (edges walked down each row in steps, clamped
// to the bounds at the sides), which a clip covering those bounds leaves as it is, filled
// with the colour.
bool PathFills::FillDirect(juce::Graphics& g, const juce::Path& path) {
    RendererSavedState* const state = SoftwareRendererStateOf(g);
    if (state == nullptr || state->clip == nullptr || !state->fillType.isColour()) return false;
    const auto format = state->image.getFormat();
    if (format != juce::Image::RGB && format != juce::Image::ARGB) return false;
    const auto* region = dynamic_cast<const ListRegion*>(state->clip.get());
    // The levels are made by the non-zero rule alone.
    if (region == nullptr || !path.isUsingNonZeroWinding()) return false;
    if (path.isEmpty()) return true;
    const juce::AffineTransform transform = state->transform.getTransformWith({});
    const juce::Rectangle<int> clipBounds = region->getClipBounds();
    const juce::Rectangle<int> pathBounds = path.getBoundsTransformed(transform).getSmallestIntegerContainer();
    if (!pathBounds.intersects(clipBounds)) return true;
    // The renderer's table spans the clip's bounds, but rows the path does not reach hold
    // no edges and no pixels: only the path's own rows are walked (with a row to spare each
    // side for rounding), at the cost of the shape rather than of the clip's height. Their
    // steps start from whole rows as the clip's would, and the edges keep being clamped to
    // the clip's sides, so every pixel comes out the same.
    const int top = std::max(clipBounds.getY(), pathBounds.getY() - 1);
    const int bottom = std::min(clipBounds.getBottom(), pathBounds.getBottom() + 1);
    if (bottom <= top) return true;
    const juce::Rectangle<int> bounds(clipBounds.getX(), top, clipBounds.getWidth(), bottom - top);
    if (!region->clip.containsRectangle(bounds)) return false;

    const int leftLimit = kSteps * bounds.getX(), rightLimit = kSteps * bounds.getRight();
    edges.clear();
    ForEachPathEdge(path, transform, bounds, [&](const PathEdge& edge) {
        int y = edge.y1;
        do {
            const int step = std::min({edge.stepSize, edge.y2 - y, 256 - (y & 255)});
            edges.push_back({y / kSteps, {edge.XOfStep(y, step, leftLimit, rightLimit), edge.winding * step}});
            y += step;
        } while (y < edge.y2);
    });
    if (edges.empty()) return true;

    // The edges gathered row by row, each row's then made levels as the table's are.
    const int rows = bounds.getHeight();
    rowStarts.assign(static_cast<size_t>(rows + 1), 0);
    for (const RowEdge& e : edges) ++rowStarts[static_cast<size_t>(e.row + 1)];
    for (int r = 0; r < rows; ++r) rowStarts[static_cast<size_t>(r + 1)] += rowStarts[static_cast<size_t>(r)];
    lines.resize(edges.size());
    {
        std::vector<int>& next = rowStarts;  // moved on while filling, put back below
        for (const RowEdge& e : edges) lines[static_cast<size_t>(next[static_cast<size_t>(e.row)]++)] = e.item;
        for (int r = rows; r > 0; --r) next[static_cast<size_t>(r)] = next[static_cast<size_t>(r - 1)];
        next[0] = 0;
    }

    const juce::Image::BitmapData target(state->image, juce::Image::BitmapData::readWrite);
    const juce::PixelARGB colour = state->fillType.colour.getPixelARGB();
    // The pixels a few rows down are asked into the cache while this row is filled: a tall
    // thin shape such as a slur meets a new cache line in every row.
    const auto prefetchRow = [&](int r) {
        if (r >= rows) return;
        const juce::uint8* line = target.getLinePointer(bounds.getY() + r);
        for (int i = rowStarts[static_cast<size_t>(r)]; i < rowStarts[static_cast<size_t>(r + 1)]; ++i)
            __builtin_prefetch(line + (lines[static_cast<size_t>(i)].x / kSteps) * target.pixelStride, 1);
    };
    const auto fillRows = [&](auto& fill) {
        for (int r = 0; r < std::min(kRowsAhead, rows); ++r) prefetchRow(r);
        for (int r = 0; r < rows; ++r) {
            prefetchRow(r + kRowsAhead);
            const int begin = rowStarts[static_cast<size_t>(r)];
            const int count = rowStarts[static_cast<size_t>(r + 1)] - begin;
            if (count == 0) continue;
            EdgeItem* line = lines.data() + begin;
            IterateLine(line, SanitiseLine(line, count), bounds.getY() + r, fill);
        }
    };
    WithSolidFill(target, colour, fillRows);
    return true;
}

}  // namespace cantelo
