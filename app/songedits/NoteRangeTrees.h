#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace cantelo {

// The parts of a copied range of a song track: a "Score" child with the marks in force,
// the "Note" children, one "Timing" child per note with analysed phonemes and
// "Parameter" children with the curve values, each carrying Clock (and Duration).
namespace NoteRangeTrees {

inline const juce::Identifier Timing{"Timing"};
inline const juce::Identifier Parameter{"Parameter"};
inline const juce::Identifier Offset{"Offset"};
inline const juce::Identifier Data{"Data"};

// (start tick, end tick)
using TickRange = std::pair<int, int>;

// Sorted by start, ranges that overlap or touch merged, empty ranges and ranges with a
// negative bound dropped.
std::vector<TickRange> MergeRanges(std::vector<TickRange> ranges);

// The (Clock, Clock + max(Duration, 0)) of every child of the type that carries both.
void AddChildSpans(const juce::ValueTree& tree, const juce::Identifier& type, std::vector<TickRange>& ranges);

// Writes a pasted curve's values from step `first` on into `steps`, whose unwritten
// steps hold kNotWritten; grows it as needed.
inline constexpr double kNotWritten = 9.9e10;
void WriteSteps(std::vector<double>& steps, int first, const std::vector<double>& values);
// Runs of 1 to 9 unwritten steps followed by a written one take that value; longer
// runs and the run at the end stay unwritten.
void BridgeShortHoles(std::vector<double>& steps);
// Every written step replaces the curve's value; the curve grows with unset values.
void MergeWrittenSteps(const std::vector<double>& steps, std::vector<double>& curve);

// A key of f fifths moved by dn semitones, folded into -7..7.
int TransposeFifths(int fifths, int semitones);

}  // namespace NoteRangeTrees

}  // namespace cantelo
