#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class Score;
class SharedAnalyzer;

// Analyses a track makes of a score beside the one it hands to the engine.

// The phonemes a saved song sings under a track's analyser, written into its notes and
// cut into the segments of its timing (none where they do not fit the notes); false,
// without segments, when the song cannot be analysed.
bool SavedSongPhonemeSegments(SharedAnalyzer& analyzer, const juce::ValueTree& specialSymbols, Score& savedScore,
                              std::vector<PhonemeSegment>& segments);

// The notes' default phonemes from the score written and analysed with its lyrics alone,
// the write and the analysis each counted; false when either fails.
bool ApplyLyricsAloneAnalysis(SharedAnalyzer& analyzer, const juce::ValueTree& specialSymbols, Score& score,
                              int& conversions, int& analyses);

}  // namespace cantelo
