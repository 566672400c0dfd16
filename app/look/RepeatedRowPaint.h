#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace cantelo {

// Paints shapes that reach through the whole height of an area and look the same in
// every screen row of it (full-height bars and lines, each row wholly covered), where
// nothing lies beneath them yet: the shapes are painted once, into a strip of screen
// rows, and the pixels one of those rows holds are copied into every row of the area.
// Over wholly transparent pixels a row's blends come out the same in every row, and
// where the row holds nothing the shapes leave what lies beneath as it was, so the
// pixels are those of painting the shapes over the area, to the last bit.
//
// paintRow paints the shapes within the rows it is given (the area's top, the height of
// the strip). Returns false, having painted nothing, where it cannot paint this way (a
// context other than the software renderer, a transform other than a whole pixel scale
// and offset, a clip that is not one rectangle across the area's columns, pixels beneath those
// the shapes cover, an area under two screen rows high); the caller then paints the
// shapes over the whole height itself.
//
// Painted into the image of a half-transparent layer that offers it (see
// DeferredRepeatedRow), the row is copied only into the rows the layer names, and the
// layer blends it in the others itself.
//
// With kept, the row painted is kept there: a later call of the same banded layer paint
// (see BandedPaintPass) for the same area under the same transform copies the kept row
// rather than painting it again, the shapes being the same within one paint.
struct KeptRepeatedRow {
    std::uint64_t pass = 0;
    juce::AffineTransform toPixels;
    juce::Rectangle<int> onTarget;
    std::vector<juce::uint32> pixels;
};
bool PaintRepeatedRow(juce::Graphics& g, juce::Rectangle<int> area,
                      const std::function<void(juce::Graphics&, float top, float height)>& paintRow,
                      KeptRepeatedRow* kept = nullptr);

}  // namespace cantelo
