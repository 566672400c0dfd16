#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// The index of child among parent's children, searched for outward from index `from`
// (one after, one before, and so on), so that a guess near the child finds it at once;
// -1 when it is not a child of parent.
int FindChildOutwardFrom(const juce::ValueTree& parent, const juce::ValueTree& child, int from);

// The same, searched for outward from where child's Clock puts it among children in time
// order (found by halving), so that in a track in order it is found at once. Any order
// finds it, a child being a child of its parent only once; so does any Clock, one that
// is no number or lies beyond the int range read as ToIntSafely reads it.
int FindChildInTimeOrder(const juce::ValueTree& parent, const juce::ValueTree& child);

}  // namespace cantelo
