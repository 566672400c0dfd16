/*
 * Works out tick ranges and curve steps for copied and pasted parts of a song track, and moves a
 * key by semitones. Spans collected from a tree's children can be merged into sorted, separate
 * ranges. A pasted curve is written into a list that marks its unwritten steps, has its short
 * holes filled from the value after them, and is then laid over the existing curve. Holes
 * therefore have to be bridged before that merge, which skips unwritten steps.
 */
#include "app/songedits/NoteRangeTrees.h"

#include <algorithm>

#include "app/common/SafeVarConversions.h"
#include "app/common/ScoreIds.h"
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

namespace NoteRangeTrees {

namespace {

constexpr int kLongestBridgedHole = 9;
constexpr int kFifthsPerSemitone = 7;
constexpr int kMostFifths = 7;

}  // namespace

std::vector<TickRange> MergeRanges(std::vector<TickRange> ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const TickRange& a, const TickRange& b) { return a.first < b.first; });
    std::vector<TickRange> merged;
    for (const auto& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    merged.erase(std::remove_if(merged.begin(), merged.end(),
                                [](const TickRange& r) { return r.first == r.second || r.first < 0 || r.second < 0; }),
                 merged.end());
    return merged;
}

void AddChildSpans(const juce::ValueTree& tree, const juce::Identifier& type, std::vector<TickRange>& ranges) {
    for (const auto& child : tree) {
        if (!child.hasType(type) || !child.hasProperty(ScoreIds::Clock) || !child.hasProperty(ScoreIds::Duration))
            continue;
        const int clock = ToIntSafely(child[ScoreIds::Clock]);
        // Added in 64 bits and capped below, since a late clock plus a long duration can pass the
        // int range.
        const int64_t end = int64_t{clock} + std::max(ToIntSafely(child[ScoreIds::Duration]), 0);
        ranges.emplace_back(clock, static_cast<int>(std::min<int64_t>(end, INT32_MAX)));
    }
}

void WriteSteps(std::vector<double>& steps, int first, const std::vector<double>& values) {
    if (first < 0) return;
    const size_t end = static_cast<size_t>(first) + values.size();
    // Steps between the old end and `first` stay marked as unwritten.
    if (steps.size() < end) steps.resize(end, kNotWritten);
    std::copy(values.begin(), values.end(), steps.begin() + first);
}

void BridgeShortHoles(std::vector<double>& steps) {
    size_t i = 0;
    while (i < steps.size()) {
        if (steps[i] != kNotWritten) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < steps.size() && steps[end] == kNotWritten) ++end;
        // With steps 1 to 3 unwritten and step 4 written, all three take the value of step 4.
        if (end < steps.size() && end - i <= kLongestBridgedHole) std::fill(steps.begin() + i, steps.begin() + end, steps[end]);
        i = end;
    }
}

void MergeWrittenSteps(const std::vector<double>& steps, std::vector<double>& curve) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] == kNotWritten) continue;
        if (curve.size() <= i) curve.resize(i + 1, SongTrackCurves::kNoUserValue);
        curve[i] = steps[i];
    }
}

int TransposeFifths(int fifths, int semitones) {
    const int64_t f = int64_t{fifths} + int64_t{kFifthsPerSemitone} * semitones;
    // Keys 12 fifths apart sound the same: 2 fifths moved up 1 semitone give 9, which folds to (9
    // - 8) % 12 - 4 = -3.
    if (f > kMostFifths) return static_cast<int>((f - 8) % 12) - 4;
    if (f < -kMostFifths) return 4 - static_cast<int>((-f - 8) % 12);
    return static_cast<int>(f);
}

}  // namespace NoteRangeTrees

}  // namespace cantelo
