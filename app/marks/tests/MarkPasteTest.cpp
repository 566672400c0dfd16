/*
 * Checks at which clocks copied marks land when pasted at a tick, for marks placed freely, by
 * measure, and in the key lane. PasteClocks is called directly with a grid of 240 on a track that
 * changes from 4/4 to 3/4.
 */
#include <gtest/gtest.h>

#include "app/document/TimeSignatureTrack.h"
#include "app/marks/MarkPaste.h"

namespace cantelo {

namespace {

// 4/4 for two measures, then 3/4 from 7680.
struct PasteSignatures {
    PasteSignatures() {
        track.Clear(nullptr);
        track.Add(TimeSignatureTrack::MakeEvent(0, 4, 4), nullptr);
        track.Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr);
    }
    TimeSignatureTrack track;
};

}  // namespace

TEST(MarkPaste, ClippedMarksLandFromTheSnappedTick) {
    const PasteSignatures signatures;
    struct Case {
        const char* what;
        std::vector<int> clipped;
        int tick;
        bool byMeasure;
        bool keyLane;
        std::vector<int> expected;
    };
    // Tick 2000 snaps to 1920 and the second mark follows 500 later, at 2420. The signatures stay
    // 3840 apart, from 7680 to 11520. The keys were 3840 apart too, but 11520 is no measure start
    // in 3/4, so the second lands on 10560.
    const Case cases[] = {
        {"tempo marks keep their distances from the grid point", {1000, 1500}, 2000, false, false, {1920, 2420}},
        {"signatures start at the measure's start", {3840, 7680}, 9000, true, false, {7680, 11520}},
        {"keys land on measure starts across a change", {0, 3840}, 8000, true, true, {7680, 10560}},
        {"nothing clipped, nothing pasted", {}, 960, false, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkPaste::PasteClocks(c.clipped, c.tick, 240, c.byMeasure, c.keyLane, signatures.track), c.expected)
            << c.what;
}

}  // namespace cantelo
