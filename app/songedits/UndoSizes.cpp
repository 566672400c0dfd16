#include "app/songedits/UndoSizes.h"

#include <algorithm>
#include <climits>

namespace cantelo {

namespace {

// What the heap gives a tree, measured on this toolkit: a node (its shared object, its
// property list with room for the first few properties, and the allocator's own
// bookkeeping), each property past those, each child's place in its parent's list, and
// the heap part of a text, binary or list value.
constexpr int64_t kTreeNodeBytes = 300;
constexpr int kTreePropertiesInNode = 8;
constexpr int64_t kTreePropertyBytes = 24;
constexpr int64_t kTreeChildBytes = 12;
constexpr int64_t kTextBytes = 48;
constexpr int64_t kBinaryBytes = 64;
constexpr int64_t kListBytes = 64;
constexpr int64_t kListItemBytes = 24;

int64_t VarBytes(const juce::var& value) {
    if (value.isString()) return kTextBytes + value.toString().getNumBytesAsUTF8();
    if (const juce::MemoryBlock* block = value.getBinaryData()) return kBinaryBytes + static_cast<int64_t>(block->getSize());
    if (const juce::Array<juce::var>* list = value.getArray()) {
        int64_t bytes = kListBytes + kListItemBytes * list->size();
        for (const juce::var& item : *list) bytes += VarBytes(item);
        return bytes;
    }
    return 0;
}

}  // namespace

int64_t TreeBytes(const juce::ValueTree& tree) {
    if (!tree.isValid()) return 0;
    const int properties = tree.getNumProperties();
    int64_t bytes = kTreeNodeBytes + kTreePropertyBytes * std::max(0, properties - kTreePropertiesInNode) +
                    kTreeChildBytes * tree.getNumChildren();
    for (int i = 0; i < properties; ++i) bytes += VarBytes(tree[tree.getPropertyName(i)]);
    for (const auto& child : tree) bytes += TreeBytes(child);
    return bytes;
}

int UnitsForBytes(int64_t bytes) {
    const int64_t units = bytes <= 0 ? 0 : (bytes + kUndoBytesPerUnit - 1) / kUndoBytesPerUnit;
    return static_cast<int>(std::clamp<int64_t>(units, 1, INT_MAX));
}

}  // namespace cantelo
