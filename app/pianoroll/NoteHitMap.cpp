/*
 * Finds which note, badge or phoneme row lies under a point, and which notes lie near a clock
 * range. Rebuild files each valid note's index under the clock buckets it touches; HitAt then
 * tests only the pointer's bucket, and IndicesBetween gathers a run of buckets. The stored indices
 * are positions in the vector given to Rebuild, so the map must be rebuilt whenever that vector
 * changes.
 */
#include "app/pianoroll/NoteHitMap.h"

#include <algorithm>

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {
constexpr double kHitBadgeSize = 22.0;
constexpr double kHitBadgeGap = 2.0;
// The badge boxes start 38 above the bar's top and are 22 high, so they end 16 above the bar.
constexpr double kHitBadgeRowAboveNote = 16.0 + 22.0;
}  // namespace

void NoteHitMap::Rebuild(const std::vector<NoteEntry>& entries) {
    clockBuckets.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& note = entries[i].note;
        if (!note.isValid()) continue;
        const int clock = note[ScoreIds::Clock];
        // The bucket of the end clock is included. A note from 3800 to 3900 goes into buckets 0
        // and 1, so it is found from either side of the boundary at 3840.
        const int last = NoteEndClock(note) / kBucketTicks;
        for (int bucket = clock / kBucketTicks; bucket <= last; ++bucket)
            clockBuckets[bucket].push_back(static_cast<int>(i));
    }
}

std::vector<int> NoteHitMap::IndicesBetween(int startClock, int endClock, int count) const {
    std::vector<int> found;
    const int first = startClock / kBucketTicks;
    const int last = endClock / kBucketTicks;
    for (int bucket = first; bucket <= last; ++bucket) {
        const auto it = clockBuckets.find(bucket);
        if (it == clockBuckets.end()) continue;
        for (const int index : it->second)
            if (index < count) found.push_back(index);
    }
    // A long note sits in several buckets and would be listed once for each, and unique drops only
    // neighbouring duplicates, so the sort must come first.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

NoteHit NoteHitMap::HitAt(juce::Point<float> point, const NoteAreaView& view, const std::vector<NoteEntry>& entries,
                          const std::vector<std::vector<ExpressionBadge>>& badges) const {
    const int clock = static_cast<int>(point.x / view.PixelsPerTick() + view.startClock);
    const double row = view.RowHeight();
    // One bucket is enough for badges too, because their strip is never wider than the note and so
    // stays within its clocks.
    const auto bucket = clockBuckets.find(clock / kBucketTicks);
    if (bucket == clockBuckets.end()) return {};
    for (const int index : bucket->second) {
        if (index >= static_cast<int>(entries.size())) continue;
        const auto& note = entries[static_cast<size_t>(index)].note;
        if (!note.isValid()) continue;
        const int c = note[ScoreIds::Clock];
        const int e = NoteEndClock(note);
        const double top = view.ValueToY(NoteAreaView::KeyOfNote(note) + 1);
        // Both ranges are half open, so where one note ends at the tick where the next begins,
        // that tick belongs to the later one.
        if (c <= clock && clock < e && top <= point.y && point.y < top + row) return {index, NoteHit::Body, -1};

        const size_t badgeCount =
            static_cast<size_t>(index) < badges.size() ? badges[static_cast<size_t>(index)].size() : 0;
        const double x0 = view.ClockToX(c), x1 = view.ClockToX(e);
        // Three badges want 24 * 3 - 2 = 70. On a note 60 wide the strip is cut to 60: the first
        // badge and gap leave 36, the second leave 12, and the loop stops because 12 is less than
        // a whole badge.
        double strip =
            std::min(x1 - x0, (kHitBadgeSize + kHitBadgeGap) * static_cast<double>(badgeCount) - kHitBadgeGap);
        double left = (x1 - x0 - strip) / 2.0 + x0;
        const double boxTop = top - kHitBadgeRowAboveNote;
        for (size_t i = 0; i < badgeCount && strip >= kHitBadgeSize; ++i) {
            const double w = std::min(strip, kHitBadgeSize);
            strip -= w;
            if (left <= point.x && point.x < left + w && boxTop <= point.y && point.y < boxTop + kHitBadgeSize)
                return {index, NoteHit::Badge, static_cast<int>(i)};
            const double gap = std::min(strip, kHitBadgeGap);
            left += w + gap;
            strip -= gap;
        }
        // Tested after the badges, so a badge wins where its box overlaps a tall phoneme row.
        if (c <= clock && clock < e && top - row <= point.y && point.y < top) return {index, NoteHit::PhonemeRow, -1};
    }
    return {};
}

}  // namespace cantelo
