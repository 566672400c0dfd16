#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include "app/editorbase/TickAxis.h"

namespace cantelo {

// The conversions between note-area pixels and (tick, key value) for one frame of
// the view. The horizontal view is a tick range; the vertical view is a range of
// the main panel's pitch coordinate t, on which key value 16 + (0.5 - t) * 100
// lies; a key value is a note number + 12 and one key takes one row.
struct NoteAreaView {
    double width = 0.0;
    double height = 0.0;
    int startClock = 0;
    int endClock = 0;
    double top = 0.0;
    double bottom = 0.0;
    // The grid of snapped positions in ticks; 0 counts as 1.
    int quantize = 0;

    // The lowest and highest key rows a note is drawn in; notes above the roll sit in its top row.
    static constexpr int kHighestNoteNumber = 115;
    static constexpr int kTopKey = 127;

    double PixelsPerTick() const;
    double RowHeight() const;
    double BottomValue() const;
    double ValueToY(double value) const;
    double ClockToX(double clock) const { return Axis().TickToX(clock); }
    TickAxis Axis() const;

    // (tick, key value) of a point, clamped into the area; with snap the tick is on the grid.
    juce::Point<double> PositionToClockPitch(float x, float y, bool snap) const;
    // The key row of a note: key value of its number + 12, the top row above the roll.
    static int KeyOfNote(const juce::ValueTree& note);
    // The bar of a note in component pixels.
    juce::Rectangle<double> NoteBounds(const juce::ValueTree& note) const;
};

// Which edge of a note the pointer is on: 1 start, 2 end, 0 neither. The edge zones
// are a third of the note, at most 15 pixels; the bulk-selection tool without Ctrl
// never grabs an edge.
int NoteEdgeAt(float pointerX, const juce::Rectangle<double>& note, int editTool, bool ctrl);

int NoteEndClock(const juce::ValueTree& note);

}  // namespace cantelo
