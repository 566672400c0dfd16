#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// The index of child among parent's children, searched for outward from index `from`
// (one after, one before, and so on), so that a guess near the child finds it at once;
// -1 when it is not a child of parent.
int FindChildOutwardFrom(const juce::ValueTree& parent, const juce::ValueTree& child, int from);

}  // namespace cantelo
