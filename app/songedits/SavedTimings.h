#pragma once

#include <string>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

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
