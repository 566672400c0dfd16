#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "app/songedits/SongLength.h"

// A stretch of a curve store saved as runs of equal values: a tree typed with the
// curve's name, with Index (the stretch's first element) and Length, and one Data
// child per run of equal values that are not "no user value". A run that does not
// follow another run directly carries its Index relative to the stretch; a run
// longer than one element carries Repeat; every run carries Value.

namespace cantelo {

// length -1 runs to the end of the store. An invalid tree when the store is empty,
// the start is negative or the stretch does not fit or is empty.
juce::ValueTree EncodeCurveSegment(const juce::Identifier& name, const std::vector<double>& store, int start,
                                   int length);
// Appends one run's Data child; relativeIndex < 0 writes no Index, repeat < 2 no Repeat.
void EncodeCurveRun(juce::ValueTree& segment, int relativeIndex, int repeat, double value);
// Writes the stretch into the store, growing it with "no user value" as needed. A tree
// without a usable Index and Length, or reaching beyond maxElements, changes nothing.
// Gives the steps [first, end) it wrote or grew, an empty stretch when none.
std::pair<int64_t, int64_t> DecodeCurveSegment(const juce::ValueTree& tree, std::vector<double>& store,
                                               int64_t maxElements = kMaxCurveElements);

}  // namespace cantelo
