/*
 * Packs a stretch of a curve store into a small property tree and unpacks it again. Encoding skips
 * steps without a user value and hands each run of equal values to EncodeCurveRun. Decoding first
 * blanks the whole stretch, then replays the runs with a moving position that stands in for every
 * Index left out. The two must agree on that position: after a run it is the step right behind it.
 */
#include "app/songedits/CurveSegments.h"

#include <algorithm>

#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

namespace ids = ParameterTreeIds;

void EncodeCurveRun(juce::ValueTree& segment, int relativeIndex, int repeat, double value) {
    juce::ValueTree data(ids::Data);
    if (relativeIndex >= 0) data.setProperty(ids::Index, relativeIndex, nullptr);
    if (repeat > 1) data.setProperty(ids::Repeat, repeat, nullptr);
    // Stored as a double, the only type DecodeCurveSegment accepts for a value.
    data.setProperty(ids::Value, value, nullptr);
    segment.appendChild(data, nullptr);
}

juce::ValueTree EncodeCurveSegment(const juce::Identifier& name, const std::vector<double>& store, int start,
                                   int length) {
    if (store.empty() || start < 0) return {};
    const int64_t size = static_cast<int64_t>(store.size());
    // The 64-bit type keeps start + count from overflowing. A start beyond the end with length -1
    // gives a negative count and is refused below.
    const int64_t count = length == -1 ? size - start : length;
    if (count <= 0 || start + count > size) return {};

    juce::ValueTree segment(name);
    segment.setProperty(ids::Index, start, nullptr);
    segment.setProperty(ids::Length, static_cast<int>(count), nullptr);
    const size_t end = static_cast<size_t>(start + count);
    bool followsRun = false;
    for (size_t i = static_cast<size_t>(start); i < end;) {
        const double value = store[i];
        // Only this mark is skipped. Any other special value is saved as a run like a number.
        if (value == SongTrackCurves::kNoUserValue) {
            followsRun = false;
            ++i;
            continue;
        }
        size_t runEnd = i + 1;
        while (runEnd < end && store[runEnd] == value) ++runEnd;
        // With n for no user value, {5, 5, n, 7, 8} gives three children: Index 0, Repeat 2, Value
        // 5; then Index 3, Value 7; then just Value 8, as it follows directly.
        EncodeCurveRun(segment, followsRun ? -1 : static_cast<int>(i - static_cast<size_t>(start)),
                       static_cast<int>(runEnd - i), value);
        followsRun = true;
        i = runEnd;
    }
    return segment;
}

std::pair<int64_t, int64_t> DecodeCurveSegment(const juce::ValueTree& tree, std::vector<double>& store,
                                               int64_t maxElements) {
    const juce::var* lengthProperty = tree.getPropertyPointer(ids::Length);
    if (lengthProperty == nullptr || !lengthProperty->isInt()) return {0, 0};
    const int64_t length = static_cast<int>(*lengthProperty);
    if (length < 1) return {0, 0};
    const juce::var* indexProperty = tree.getPropertyPointer(ids::Index);
    // A missing Index means 0, but one of another type refuses the whole tree before the store is
    // touched.
    if (indexProperty != nullptr && !indexProperty->isInt()) return {0, 0};
    const int64_t first = indexProperty == nullptr ? 0 : static_cast<int>(*indexProperty);
    const int64_t end = first + length;
    if (first < 0 || end > maxElements) return {0, 0};

    // Taken before the store grows, because the returned stretch must include the steps added in
    // front of the segment.
    const int64_t sizeBefore = static_cast<int64_t>(store.size());
    if (store.size() < static_cast<size_t>(end)) store.resize(static_cast<size_t>(end), SongTrackCurves::kNoUserValue);
    // Gaps aren't written in the tree, so old values left in the stretch would show through them.
    std::fill(store.begin() + first, store.begin() + end, SongTrackCurves::kNoUserValue);

    // A child's Index or Repeat never writes outside the stretch it belongs to.
    int64_t position = first;
    for (const auto& child : tree) {
        if (!child.hasType(ids::Data)) continue;
        const juce::var* value = child.getPropertyPointer(ids::Value);
        if (value != nullptr && value->isDouble()) {
            const double v = *value;
            const juce::var* index = child.getPropertyPointer(ids::Index);
            // An Index is relative to the stretch and replaces the running position, so it may
            // also step backwards over earlier runs.
            if (index != nullptr && index->isInt()) position = first + static_cast<int>(*index);
            const juce::var* repeat = child.getPropertyPointer(ids::Repeat);
            if (position >= first && position < end) {
                if (repeat != nullptr && repeat->isInt()) {
                    // Cut at the stretch's end: Repeat 10 at position 8 with end 12 fills 4 steps.
                    // A Repeat of 0 or less writes nothing.
                    const int64_t count = std::min<int64_t>(static_cast<int>(*repeat), end - position);
                    if (count > 0) {
                        std::fill_n(store.begin() + position, count, v);
                        position += count - 1;
                    }
                } else {
                    store[static_cast<size_t>(position)] = v;
                }
            }
        }
        // Together with the count - 1 above, this lands just behind the run. A Data child without
        // a usable value still moves on by one step.
        ++position;
    }
    // A segment for steps 20 to 24 in a store of 10 returns {10, 25}, as steps 10 to 19 were added
    // too.
    return {std::min(first, sizeBefore), end};
}

}  // namespace cantelo
