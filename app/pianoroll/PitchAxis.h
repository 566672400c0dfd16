#pragma once

#include "app/pianoroll/NoteAreaView.h"

namespace cantelo {

// The piano roll's key rows for a visible pitch range (the main panel's top and
// bottom) and a pixel height, as the keyboard and the layers behind the notes
// count them: the whole axis holds the 100 rows from MIDI note 16 at the bottom
// to 115 at the top, and the rows shown run from the truncated bottom value to
// the row the top edge cuts.
class PitchAxis {
public:
    static constexpr int kLowestNote = 16;
    static constexpr int kHighestNote = NoteAreaView::kHighestNoteNumber;

    PitchAxis(double top, double bottom, double height);

    // The fractional note at the bottom edge.
    double BottomNote() const { return view.BottomValue(); }
    double RowHeight() const { return view.RowHeight(); }
    int BottomKey() const { return static_cast<int>(view.BottomValue()); }
    int TopKey() const { return topKey; }
    bool IsShownKey(int note) const { return note >= BottomKey() && note <= topKey; }

    double RowTop(int note) const { return view.ValueToY(note + 1.0); }
    double RowBottom(int note) const { return view.ValueToY(note); }
    // The note whose row holds y (the row count truncated).
    int NoteAt(double y) const;

private:
    NoteAreaView view;
    int topKey;
};

}  // namespace cantelo
