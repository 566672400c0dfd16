#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace cantelo {

// Undo records report their size in units of kUndoBytesPerUnit bytes of the memory they
// hold, so an undo manager's limit in units is a limit in memory: 524288 units keep at
// most 64 MiB (beyond that only the undo manager's minimum of transactions is kept).
// The value trees' own undo records report their object size in units, which counts
// them heavier than they are; they go first, never last.
inline constexpr int64_t kUndoBytesPerUnit = 128;

// The memory a value tree holds on the heap: its nodes, properties and their values
// (text, binary data, lists); 0 for an invalid tree.
int64_t TreeBytes(const juce::ValueTree& tree);
// max(1, ceil(bytes / kUndoBytesPerUnit)), at most INT_MAX.
int UnitsForBytes(int64_t bytes);

}  // namespace cantelo
