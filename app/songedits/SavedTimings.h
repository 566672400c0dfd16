#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class NoteTrack;
class TempoTrack;

// A time of a saved song moved to the same tick on the track's tempo.
double SavedTimeOnTempo(double seconds, const TempoTrack& savedTempo, const TempoTrack& tempo);

// Carries the saved timing of each saved segment over to the segment of the track's labels
// (cut by its notes) in its place: value by value where both hold as many phonemes, else
// only the first value. Values the saved list leaves unset keep the current ones; with
// tempoRemap each carried time moves to the same tick on the track's tempo.
void CarrySavedTimings(const std::vector<double>& saved, const std::vector<PhonemeSegment>& savedSegments,
                       const TempoTrack& savedTempo, const std::vector<std::string>& currentLabels,
                       const NoteTrack& currentNotes, const TempoTrack& tempo, bool tempoRemap,
                       std::vector<double>& current);

// A saved parameter tree's timing as far as the segments reach: only those values are
// ever carried over, so a saved length past them, which a small file can make as long
// as it likes, costs nothing.
std::vector<double> SavedTimingsWithin(const juce::ValueTree& timing, const std::vector<PhonemeSegment>& segments);

// A saved parameter tree's timing laid value by value over the track's timing (for a
// track singing the saved song's phonemes); with tempoRemap each time moves to the same
// tick on the track's tempo. Values the saved timing leaves unset keep the track's.
void PlaceSavedTimings(const juce::ValueTree& timing, const TempoTrack& savedTempo, const TempoTrack& tempo,
                       bool tempoRemap, std::vector<double>& timings);

}  // namespace cantelo
