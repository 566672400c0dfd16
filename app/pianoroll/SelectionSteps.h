#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "app/editorstate/NoteEntry.h"
#include "app/pianoroll/NoteAreaView.h"

namespace cantelo {

// Whether the selected notes may move by delta ticks without running into an
// unselected neighbour or before clock 0. Touching is allowed; selected neighbours
// move along and are not checked.
bool CanMoveSelection(const std::vector<NoteEntry>& entries, const std::vector<int>& selected, int delta);

// The note that stepping selects: from the highest selected forward, from the lowest
// backward, wrapping; the first or last note with nothing selected. -1 without notes.
int AdjacentNoteTarget(int noteCount, const std::vector<int>& selected, bool forward);

// How far the view must scroll, as (ticks, pitch-view units), to show a note's bar
// with the row above it (where its phonemes are) or below it.
juce::Point<double> RevealOffsets(const juce::Rectangle<double>& note, const NoteAreaView& view);

}  // namespace cantelo
