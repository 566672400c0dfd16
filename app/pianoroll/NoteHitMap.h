#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>
#include <vector>

#include "app/editorstate/NoteEntry.h"
#include "app/pianoroll/ExpressionBadges.h"
#include "app/pianoroll/NoteAreaView.h"

namespace cantelo {

// What lies under a point of the note area: a note's bar, the phoneme row above
// it, or one of its expression badges (item: the badge's place in the note's list).
struct NoteHit {
    enum Part { Body = 0, PhonemeRow = 1, Badge = 2 };
    int index = -1;
    int part = Body;
    int item = -1;
};

// The notes of the area bucketed by clock, so that a hit test or a paint looks at
// the few notes near a clock instead of every note of a long song. Rebuilt with
// the entries; the entries and badges are passed in and never kept.
class NoteHitMap {
public:
    static constexpr int kBucketTicks = 3840;

    void Rebuild(const std::vector<NoteEntry>& entries);

    NoteHit HitAt(juce::Point<float> point, const NoteAreaView& view, const std::vector<NoteEntry>& entries,
                  const std::vector<std::vector<ExpressionBadge>>& badges) const;

    // The indices below count of the notes in the buckets from startClock to endClock,
    // ascending and each once.
    std::vector<int> IndicesBetween(int startClock, int endClock, int count) const;

private:
    std::unordered_map<int, std::vector<int>> clockBuckets;
};

}  // namespace cantelo
