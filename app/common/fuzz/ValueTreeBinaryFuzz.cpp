#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/common/ValueTreeBinaryReader.h"

// Any bytes as a saved value tree (project files, plug-in states, imported tracks):
// the reader either fails cleanly or gives a tree that JUCE writes and the reader
// reads back to the same bytes.

namespace cantelo {

namespace {

juce::MemoryBlock Written(const juce::ValueTree& tree) {
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    tree.writeToStream(out);
    out.flush();
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded()) {
        if (read.tree.isValid() || read.error.isEmpty()) __builtin_trap();
        return 0;
    }
    if (!read.tree.isValid() || read.bytesUsed == 0 || read.bytesUsed > size) __builtin_trap();
    const juce::MemoryBlock once = Written(read.tree);
    const ValueTreeReadResult again = ReadValueTreeFromBinary(once);
    if (!again.Succeeded() || again.bytesUsed != once.getSize()) __builtin_trap();
    if (Written(again.tree) != once) __builtin_trap();
    return 0;
}

}  // namespace cantelo
