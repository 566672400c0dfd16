#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

#include "app/look/PathFills.h"

namespace cantelo {

// What a curve panel's paint draws, in order, once its curves are worked out: colours set,
// stroke outlines and columns filled in them, areas filled with gradients. Drawn again, the
// marks give the pixels the paint that worked them out gave, under any clip: a layer painted
// band after band has them worked out for its first band alone.
class CurveMarks {
public:
    // Starts the marks of a paint of the pass (0: kept for no other paint).
    void Start(std::uint64_t pass);
    // Whether the marks are those of this pass's paint, made for another of its bands.
    bool KeptFor(std::uint64_t pass) const { return pass != 0 && pass == keptPass; }

    void SetColour(juce::Colour colour);
    // What strokes.Stroke(g, path, stroke) fills, the outline made here once.
    void AddStroke(const juce::Graphics& g, const juce::Path& path, const juce::PathStrokeType& stroke);
    // What FillCurveColumns(g, columns) fills.
    void AddColumns(juce::RectangleList<float> columns);
    // What FillPathWithGradient(g, area, gradient) fills.
    void AddGradientArea(juce::Path area, const juce::ColourGradient& gradient);

    void Draw(juce::Graphics& g, PathFills& strokes) const;

private:
    enum class Kind { Colour, Outline, Columns, GradientArea };
    struct Mark {
        Kind kind;
        juce::Colour colour;
        juce::Path path;
        juce::RectangleList<float> columns;
        juce::ColourGradient gradient;
    };
    std::vector<Mark> marks;
    std::uint64_t keptPass = 0;
};

}  // namespace cantelo
