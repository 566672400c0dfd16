#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// A timing list (five values per phoneme, seconds) saved as its differences from
// the engine's default list: a Timing tree with Length and one Data child per
// differing value. A child that starts a run of differing values carries Index;
// the others stand for the position after the previous child.

namespace cantelo {

// An invalid tree unless both lists are non-empty and equally long.
juce::ValueTree EncodeTimingDifferences(const std::vector<double>& defaults, const std::vector<double>& current);
// out := defaults with the tree applied; nothing happens when Length is not the defaults' size.
void DecodeTimingDifferences(const juce::ValueTree& tree, const std::vector<double>& defaults,
                             std::vector<double>& out);
// Applies the tree to the list in place; nothing happens when Length is not the list's size.
void ApplyTimingDifferences(const juce::ValueTree& tree, std::vector<double>& values);
// Length when present as an int, else 0.
int GetTimingDifferenceLength(const juce::ValueTree& tree);

}  // namespace cantelo
