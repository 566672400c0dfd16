#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class NoteTrack;
class TempoTrack;

namespace RangeEdits {

// What a range copy reads of a track's phoneme timing: its notes with their labels, the
// tempo that turns seconds into ticks, the timing and, where the track keeps them, the
// timing's ticks value for value and the labels' cut by the notes (else null), whether
// that cut is known to be in note order (as NotePhonemeWalk takes it), and whether the
// ticks are known to rise, or stay, from the last value of each label to the next's.
struct PhonemeTimingView {
    const NoteTrack& notes;
    const TempoTrack& tempo;
    const std::vector<std::string>& labels;
    const std::vector<double>& timing;
    const std::vector<double>* ticks;
    const std::vector<PhonemeSegment>* cut;
    bool cutInNoteOrder;
    bool ticksAtLabelEndsRise;

    int TickOf(size_t index) const;
};

// A note inside a copied range with the ticks its phonemes span and its labels.
struct CopiedNote {
    int index;
    int phonemeStart;
    int phonemeEnd;
    int firstLabel;
    int labelCount;
};

// The window of curve values to copy for [s, e): the range, widened to the phonemes of
// the notes inside it and narrowed to leave out those of notes that cross its bounds.
// The notes inside are appended to root and those with phonemes queued with their spans.
// The notes are in order of Clock, as a note track keeps them (the search halves them);
// endsRise: whether every note ends no earlier than the one before it.
std::pair<int, int> FindCopyWindow(const PhonemeTimingView& source, bool endsRise, int s, int e, juce::ValueTree& root,
                                   std::deque<CopiedNote>& queue);

}  // namespace RangeEdits

}  // namespace cantelo
