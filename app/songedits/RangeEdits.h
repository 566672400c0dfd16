#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace cantelo {

class ITrackAdjustments;

// Ranges of a song track, (start tick, end tick), copied, cleared, pasted and moved
// together with their marks, the notes' phoneme timing and the six curves.
namespace RangeEdits {

// Appends a self-contained tree of the range to root.
bool CopyRange(ITrackAdjustments& track, std::pair<int, int> range, juce::ValueTree root);
// Clears the ranges and writes the content's notes, marks, timing and curves back, as
// one undo step; tempo marks stay as they are with keepTempo.
bool ChangeRanges(ITrackAdjustments& track, const std::vector<std::pair<int, int>>& ranges,
                  const juce::ValueTree& content, bool keepTempo);
// Places a copied tree with its first note near the clock (on a 40-tick grid).
bool PasteRange(ITrackAdjustments& track, const juce::ValueTree& copied, int clock, bool keepTempo);
// Moves a copied tree in time and pitch before it is written back; refuses what would
// leave the bounds. Solfège lyrics follow the pitch unless keepLyric; notes without a
// language name theirs in voiceLanguage.
bool MoveCopiedRange(ITrackAdjustments& track, juce::ValueTree copied, int clockShift, int noteShift,
                     std::pair<int, int> noteBounds, std::pair<double, double> logF0Bounds, bool keepLyric,
                     int voiceLanguage);

}  // namespace RangeEdits

}  // namespace cantelo
