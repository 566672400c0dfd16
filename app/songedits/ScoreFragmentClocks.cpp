/*
 * Shifts the Clock of a tree and everything below it, with one recursive walk behind both public
 * functions, which differ only in how they treat a clock that falls below 0.
 */
#include "app/songedits/ScoreFragmentClocks.h"

#include <cstdint>

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {

bool ClampsAtZero(const juce::ValueTree& tree) {
    using namespace ScoreIds;
    for (const auto& type : {ScoreIds::Score, Sound, Time, Key, Dynamics, Note})
        if (tree.hasType(type)) return true;
    return false;
}

// The tree is a handle to shared data, so the caller's tree changes. Shifted by -240, a Note at
// 100 lands on 0, or is refused when strict.
bool Shift(int offset, juce::ValueTree tree, bool strict) {
    for (auto child : tree)
        if (!Shift(offset, child, strict)) return false;
    if (!tree.hasProperty(ScoreIds::Clock)) return true;
    // Added in 64 bits, so that the range checks see the true sum.
    int64_t clock = static_cast<int64_t>(static_cast<int>(tree[ScoreIds::Clock])) + offset;
    if (clock < 0) {
        if (strict || !ClampsAtZero(tree)) return false;
        clock = 0;
    }
    if (clock > INT32_MAX) return false;
    tree.setProperty(ScoreIds::Clock, static_cast<int>(clock), nullptr);
    return true;
}

}  // namespace

bool ShiftTreeClocks(int offset, juce::ValueTree tree) {
    return Shift(offset, std::move(tree), false);
}

bool ShiftTreeClocksStrict(int offset, juce::ValueTree tree) {
    return Shift(offset, std::move(tree), true);
}

}  // namespace cantelo
