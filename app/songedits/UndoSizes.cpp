#include "app/songedits/UndoSizes.h"

#include <algorithm>
#include <climits>

int64_t TreeSizeInUnits(const juce::ValueTree& tree) {
    if (!tree.isValid()) return 0;
    int64_t size = 64 + 40 * static_cast<int64_t>(tree.getNumProperties());
    for (const auto& child : tree) size += TreeSizeInUnits(child);
    return size;
}

int UnitsForBytes(int64_t bytes) {
    constexpr int64_t kUnit = 1024;
    const int64_t units = bytes <= 0 ? 0 : (bytes + kUnit - 1) / kUnit;
    return static_cast<int>(std::clamp<int64_t>(units, 1, INT_MAX));
}
