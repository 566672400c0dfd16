#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "app/look/EdgeLines.h"

namespace cantelo {

// A path's edge table as the software renderer makes it for a fill (the path flattened
// under a transform, each edge walked down the rows in steps and clamped to the bounds at
// the sides, each row's items made levels by the non-zero rule), made one row at a time:
// only the edges that cross a row are walked for it, in the path's own order. The area
// below a curve runs left to right, so each row's items come nearly sorted and are put in
// order in one short pass, and no table over every row is kept. Reused from one fill to
// the next, it keeps its buffers.
class RowByRowEdges {
public:
    // Takes the path's edges over the bounds (on the target's pixels). The path must be
    // filled by the non-zero rule.
    void Reset(const juce::Path& path, const juce::AffineTransform& transform, const juce::Rectangle<int>& bounds);

    // Walks each row that holds items as juce::EdgeTable::iterate walks it.
    template <typename Fill>
    void Iterate(Fill& fill) {
        for (int row = 0; row < rows; ++row) {
            const int count = MakeLine(row);
            if (count > 0) EdgeLines::IterateLine(line.data(), count, top + row, fill);
        }
    }

private:
    // The row's items as levels, in order; returns their count.
    int MakeLine(int row);

    std::vector<EdgeLines::PathEdge> edges;
    std::vector<int> edgesByFirstRow;  // edge indices, in the path's order within a row
    std::vector<int> firstRowStarts;   // where each row's list starts in edgesByFirstRow
    std::vector<int> active;           // edges crossing the current row, in the path's order
    std::vector<int> merged;
    std::vector<EdgeLines::EdgeItem> line;
    int rows = 0;
    int top = 0;
    int leftLimit = 0;
    int rightLimit = 0;
};

}  // namespace cantelo
