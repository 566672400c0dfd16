#include "app/look/RowByRowEdges.h"

#include <algorithm>
#include <cmath>

namespace cantelo {

using namespace EdgeLines;

void RowByRowEdges::Reset(const juce::Path& path, const juce::AffineTransform& transform,
                          const juce::Rectangle<int>& bounds) {
    rows = std::max(0, bounds.getHeight());
    top = bounds.getY();
    leftLimit = kSteps * bounds.getX();
    rightLimit = kSteps * bounds.getRight();
    edges.clear();
    ForEachPathEdge(path, transform, bounds, [this](const PathEdge& edge) { edges.push_back(edge); });

    // The edges listed by the row each starts in, in the path's order.
    firstRowStarts.assign(static_cast<size_t>(rows + 1), 0);
    for (const PathEdge& e : edges) ++firstRowStarts[static_cast<size_t>(e.y1 / kSteps + 1)];
    for (int r = 0; r < rows; ++r) firstRowStarts[static_cast<size_t>(r + 1)] += firstRowStarts[static_cast<size_t>(r)];
    edgesByFirstRow.resize(edges.size());
    merged.assign(firstRowStarts.begin(), firstRowStarts.end() - 1);  // each row's next free place
    for (size_t i = 0; i < edges.size(); ++i)
        edgesByFirstRow[static_cast<size_t>(merged[static_cast<size_t>(edges[i].y1 / kSteps)]++)] = static_cast<int>(i);
    active.clear();
}

int RowByRowEdges::MakeLine(int row) {
    // The edges starting in this row join those going on from the rows above.
    const auto starting = edgesByFirstRow.begin() + firstRowStarts[static_cast<size_t>(row)];
    const auto startingEnd = edgesByFirstRow.begin() + firstRowStarts[static_cast<size_t>(row + 1)];
    if (starting != startingEnd) {
        merged.resize(active.size() + static_cast<size_t>(startingEnd - starting));
        std::merge(active.begin(), active.end(), starting, startingEnd, merged.begin());
        active.swap(merged);
    }
    if (active.empty()) return 0;

    // Each edge's steps within the row, as the table's walk down the edge makes them: a
    // step never crosses a row, so the walk meets the row's top exactly.
    const int rowTop = row * kSteps, rowBottom = rowTop + kSteps;
    size_t used = 0, kept = 0;
    for (const int index : active) {
        const PathEdge& e = edges[static_cast<size_t>(index)];
        if (e.stepSize >= kSteps && e.y1 <= rowTop && e.y2 >= rowBottom) {
            // A steep edge across the whole row: one step, from the row's top.
            if (used == line.size()) line.resize(std::max(2 * line.size(), used + 16));
            line[used++] = {e.XOfStep(rowTop, kSteps, leftLimit, rightLimit), e.winding * kSteps};
            if (e.y2 > rowBottom) active[kept++] = index;
            continue;
        }
        int y = std::max(e.y1, rowTop);
        const int end = std::min(e.y2, rowBottom);
        // One item a step, and no step goes past the row's end or the edge's: a whole row's
        // step makes one item, shorter steps at most one a step of the row.
        const size_t most = e.stepSize >= kSteps ? 1 : static_cast<size_t>(std::max(0, end - y));
        if (used + most > line.size()) line.resize(std::max(2 * line.size(), used + most));
        EdgeItem* out = line.data() + used;
        while (y < end) {
            const int step = std::min(e.stepSize, end - y);
            *out++ = {e.XOfStep(y, step, leftLimit, rightLimit), e.winding * step};
            y += step;
        }
        used = static_cast<size_t>(out - line.data());
        if (e.y2 > rowBottom) active[kept++] = index;
    }
    active.resize(kept);

    // Nearly in order already: each item moves past the few before it that lie further right.
    EdgeItem* const items = line.data();
    for (size_t i = 1; i < used; ++i) {
        const EdgeItem item = items[i];
        size_t j = i;
        for (; j > 0 && items[j - 1].x > item.x; --j) items[j] = items[j - 1];
        items[j] = item;
    }
    return MergeSortedLine(items, static_cast<int>(used));
}

}  // namespace cantelo
