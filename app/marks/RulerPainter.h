#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/marks/RulerWalk.h"

namespace cantelo {

// Draws the measure ruler and the bar and beat grid of the mark strip from the
// ruler's walk: bar lines over the whole strip, short beat ticks at the foot of the
// ruler and of every lane row, measure numbers, and the letters (or a dot where they
// do not fit) of hidden lanes with marks in a beat. x is offset by the title column.
namespace RulerPainter {

struct Rows {
    int left = 0;               // where tick x 0 lies in the strip
    int height = 0;             // of the whole strip
    std::vector<int> laneTops;  // of the visible lanes
};

void Paint(juce::Graphics& g, const juce::LookAndFeel& look, const std::vector<RulerWalk::Beat>& beats,
           const Rows& rows);

}  // namespace RulerPainter

}  // namespace cantelo
