#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class NoteTrack;

// A note's Phoneme text cut at "," and "|"; no quote characters.
juce::StringArray SplitPhonemeTokens(const juce::String& phonemes);
// The same tokens in UTF-8.
std::vector<std::string> SplitPhonemeTokensUtf8(const juce::String& phonemes);

// Where a note's phoneme tokens lie in a phoneme label list, searching from label
// `from`: the first run of labels equal to the tokens. [first, end) on a match.
bool MatchNotePhonemes(const juce::ValueTree& note, const std::vector<std::string>& labels, size_t from, size_t& first,
                       size_t& end);

// Which labels belong to note noteIndex: the notes before it claim their labels in
// order, so that a phoneme sung by several notes goes to the right one.
bool FindNotePhonemeRange(const NoteTrack& notes, int noteIndex, const std::vector<std::string>& labels, int& first,
                          int& count);

// The same for many notes in one walk over the song: notes asked for in rising order
// cost one match each, however many notes come before them. A note before the last one
// asked for starts the walk again from the first note. Notes and labels must outlive it
// unchanged.
//
// Given the cut of the same labels by the same notes (as BuildPhonemeSegments cuts them),
// the walk reads its answers from the cut instead, as far as the two must agree: over the
// notes each of whose segments holds its tokens as one run of labels (the cut, unlike the
// match, lets other labels come between them) and that each have a Clock (the cut reads a
// missing one as 0, the match skips the note). From the first note that does not, it
// matches on from where the cut left off, and a walk started again starts there. The cut
// too must outlive the walk unchanged.
//
// inNoteOrder: the caller knows that no segment of the cut stands out of order
// (OutOfOrder) and none breaks reading it note by note (NoteOrderBreaks). Where its first
// note segment has a note index and labels from 0 on and the notes of its segments at
// tick 0 have a Clock, the walk then trusts the whole cut without walking it: each note's
// segment is looked up by its index.
class NotePhonemeWalk {
public:
    NotePhonemeWalk(const NoteTrack& notes, const std::vector<std::string>& labels);
    NotePhonemeWalk(const NoteTrack& notes, const std::vector<std::string>& labels,
                    const std::vector<PhonemeSegment>* cut, bool inNoteOrder = false);
    bool Find(int noteIndex, int& first, int& count);

private:
    // Takes the cut's notes up to noteIndex into the trusted start where they agree.
    void TrustCutUpTo(int noteIndex);
    // Whether a cut in note order is trusted whole.
    bool TrustsWholeCut() const;
    // The segment of the note in a cut trusted whole (null where the note has none).
    const PhonemeSegment* SegmentOfNote(int noteIndex) const;

    const NoteTrack& notes;
    const int noteCount;
    const std::vector<std::string>& labels;
    const std::vector<PhonemeSegment>* cut = nullptr;
    // Of the notes before `trusted`, the cut's segment of each (-1: none), and the label
    // after the last of them; the segment of the cut to look at next.
    std::vector<int> segmentOfNote;
    int trusted = 0;
    size_t trustedFrom = 0;
    size_t nextSegment = 0;
    bool trustEnded = false;
    bool wholeCutTrusted = false;
    // The note the walk matches next, and the label its search starts from.
    int next = 0;
    size_t from = 0;
    // What the last note matched gave.
    bool lastFound = false;
    size_t lastFirst = 0;
    size_t lastEnd = 0;
};

}  // namespace cantelo
