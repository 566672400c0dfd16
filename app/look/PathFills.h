#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "app/look/EdgeLines.h"

namespace cantelo {

// Filled and stroked paths in the context's colour, as a roll draws thousands of small
// marks and slurs: the very pixels JUCE's software renderer gives, its edge table worked
// out in buffers kept for the life of the object rather than in one made on the heap for
// each path over every row of the clip. Where a fill cannot promise those pixels (another
// kind of context, a fill that is not a colour, a clip that does not cover its bounds
// whole, a path filled by the even-odd rule) JUCE draws it as before. One object a paint.
class PathFills {
public:
    // What g.fillPath(path) draws.
    void Fill(juce::Graphics& g, const juce::Path& path);
    // What g.strokePath(path, stroke) draws.
    void Stroke(juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke);

    // How many paths were written straight; JUCE drew the others.
    int GetDirectFills() const { return directFills; }

private:
    bool FillDirect(juce::Graphics& g, const juce::Path& path);

    struct RowEdge {
        int row;
        EdgeLines::EdgeItem item;
    };
    std::vector<RowEdge> edges;
    std::vector<int> rowStarts;
    std::vector<EdgeLines::EdgeItem> lines;
    juce::Path stroked;
    int directFills = 0;
};

}  // namespace cantelo
