#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

namespace cantelo {

// Reads JUCE's binary value-tree format (what juce::ValueTree::writeToStream
// writes) from bytes that may come from anywhere: a saved project, a plug-in
// state, an imported track. JUCE's own reader trusts every count and length it
// meets, so a few bytes claiming billions of properties keep it busy for ever;
// this one checks each count and length against the bytes that remain, caps the
// nesting of trees and arrays, and refuses malformed text, so bad bytes end in a
// clear failure instead of a hang, a huge allocation or a half-read tree.
struct ValueTreeReadResult {
    juce::ValueTree tree;   // valid only when the read succeeded
    juce::String error;     // empty when the read succeeded
    size_t bytesUsed = 0;   // bytes the tree took; bytes after it are not looked at

    bool Succeeded() const { return error.isEmpty(); }
};

// Deeper trees (children within children, arrays within arrays) are refused.
inline constexpr int kMaxValueTreeNesting = 128;

ValueTreeReadResult ReadValueTreeFromBinary(const void* data, size_t size);
ValueTreeReadResult ReadValueTreeFromBinary(const juce::MemoryBlock& block);

}  // namespace cantelo
