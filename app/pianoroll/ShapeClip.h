#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// Graphics rasterises a filled path over every row of the clip's bounds, so a mark a
// few pixels tall in a 900-pixel-high area pays for 900 rows. While a ShapeClip lives,
// the clip is cut down to the surroundings of the shapes about to be filled (`shapes`
// holds their bounds), which paints the same pixels at the cost of the shapes' own rows.
//
// Why the pixels stay the same: the rasteriser walks each edge in steps that restart at
// every pixel row, and clamps edges left of the clip's bounds to its left side, which
// keeps every pixel's coverage. Only an edge right of the bounds is moved into their last
// pixel column, which changes that column. So the clip is left whole whenever the cut one
// would end on the right before the shapes' surroundings do (the shapes reach the right of
// the clip, or a clip of several rectangles has a gap there).
class ShapeClip {
public:
    // Off (`cut` false) leaves the clip as it is.
    ShapeClip(juce::Graphics& g, juce::Rectangle<float> shapes, bool cut = true);
    ~ShapeClip();

    // False when no pixel of the shapes' surroundings is in the clip (as for most notes
    // when a strip is repainted): drawing them would change nothing.
    bool Shows() const { return shows; }

    // Pixels around the shapes' bounds kept in the clip: anti-aliasing and rounding to the
    // screen's pixels reach a pixel beyond at scales from a quarter up.
    static constexpr int kMargin = 4;

private:
    juce::Graphics& g;
    bool shows = true;

    JUCE_DECLARE_NON_COPYABLE(ShapeClip)
};

}  // namespace cantelo
