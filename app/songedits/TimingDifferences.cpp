/*
 * Writes a timing list as its differences from a default list and reads it back. Both directions
 * count positions the same way: a child without Index follows the one before it, so the order of
 * the children matters.
 */
#include "app/songedits/TimingDifferences.h"

#include "app/songedits/ParameterTreeIds.h"

namespace cantelo {

namespace ids = ParameterTreeIds;

juce::ValueTree EncodeTimingDifferences(const std::vector<double>& defaults, const std::vector<double>& current) {
    if (defaults.empty() || defaults.size() != current.size()) return {};
    juce::ValueTree tree(ids::Timing);
    tree.setProperty(ids::Length, static_cast<int>(current.size()), nullptr);
    bool previousDiffers = false;
    for (size_t i = 0; i < current.size(); ++i) {
        const bool differs = current[i] != defaults[i];
        if (differs) {
            juce::ValueTree data(ids::Data);
            // Differences at positions 1, 2 and 4 give three children, with Index 1, no Index and
            // Index 4.
            if (!previousDiffers) data.setProperty(ids::Index, static_cast<int>(i), nullptr);
            data.setProperty(ids::Value, current[i], nullptr);
            tree.appendChild(data, nullptr);
        }
        previousDiffers = differs;
    }
    return tree;
}

int GetTimingDifferenceLength(const juce::ValueTree& tree) {
    const juce::var* length = tree.getPropertyPointer(ids::Length);
    return length != nullptr && length->isInt() ? static_cast<int>(*length) : 0;
}

void ApplyTimingDifferences(const juce::ValueTree& tree, std::vector<double>& values) {
    const int length = GetTimingDifferenceLength(tree);
    // A negative Length turns into a huge size here and matches no list.
    if (static_cast<size_t>(length) != values.size()) return;
    int64_t position = 0;
    for (const auto& child : tree) {
        if (!child.hasType(ids::Data)) continue;
        const juce::var* value = child.getPropertyPointer(ids::Value);
        if (value != nullptr && value->isDouble()) {
            const juce::var* index = child.getPropertyPointer(ids::Index);
            if (index != nullptr && index->isInt()) position = static_cast<int>(*index);
            if (position >= 0 && position < length) values[static_cast<size_t>(position)] = *value;
        }
        // Counted also for a Data child without a usable value, so that those after it keep their
        // places.
        ++position;
    }
}

void DecodeTimingDifferences(const juce::ValueTree& tree, const std::vector<double>& defaults,
                             std::vector<double>& out) {
    // Checked before out is assigned, so that a mismatch leaves it untouched.
    if (static_cast<size_t>(GetTimingDifferenceLength(tree)) != defaults.size()) return;
    out = defaults;
    ApplyTimingDifferences(tree, out);
}

}  // namespace cantelo
