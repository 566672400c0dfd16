#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <limits>

namespace cantelo {

// Copies of a tree read from outside with every numeric property of every node replaced
// by NaN, by infinity and by minus infinity in turn: what a hand-made state or file can
// hold, whatever the fuzzer's bytes reached.
inline void ReplaceNumbers(juce::ValueTree tree, double number) {
    for (int i = 0; i < tree.getNumProperties(); ++i) {
        const juce::Identifier name = tree.getPropertyName(i);
        const juce::var& value = tree[name];
        if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
            tree.setProperty(name, number, nullptr);
    }
    for (auto child : tree) ReplaceNumbers(child, number);
}

template <typename Check>
void CheckWithNonFiniteNumbers(const juce::ValueTree& tree, Check&& check) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const std::array<double, 3> numbers{std::numeric_limits<double>::quiet_NaN(), kInfinity, -kInfinity};
    for (const double number : numbers) {
        juce::ValueTree copy = tree.createCopy();
        ReplaceNumbers(copy, number);
        check(copy);
    }
}

}  // namespace cantelo
