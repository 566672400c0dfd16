#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace cantelo {

// The style mix a voice starts with, kept in its VoiceInformation tree's EmotionList:
// one entry per style, each with a label and a share of a mix that sums to 1.
namespace VoiceStyleMix {

// The shares of the styles the voice lists, brought to sum to 1 (all on the first style
// when they sum to nothing) and written back, each style labelled "StyleN" unless it has
// a label; empty, with nothing changed, when the voice lists no style.
std::vector<double> ListedShares(juce::ValueTree& voiceInformation);

// The engine's own mix as the voice's list, in the place of an empty one, so that a track
// saved and loaded again keeps one list instead of gaining another on every load.
void ListEngineMix(juce::ValueTree& voiceInformation, const std::vector<double>& shares);

}  // namespace VoiceStyleMix

}  // namespace cantelo
