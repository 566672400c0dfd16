#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

// Undo records size themselves in units of about a kilobyte.

// 64 + 40 per property + the sizes of all children; 0 for an invalid tree.
int64_t TreeSizeInUnits(const juce::ValueTree& tree);
// max(1, ceil(bytes / 1024)), at most INT_MAX.
int UnitsForBytes(int64_t bytes);
