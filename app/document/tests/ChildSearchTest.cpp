/*
 * Checks that a lookup returns a child's index in its parent whether or not the children stand in
 * clock order. Tracks are built from raw clock values, then the lookup is asked for each child in
 * turn and for notes that are not in the track, which must give -1.
 */
#include "app/document/ChildSearch.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {

// A void clock stands for a note without one.
juce::ValueTree TrackWithClocks(const std::vector<juce::var>& clocks) {
    juce::ValueTree track("NoteTrack");
    for (const juce::var& clock : clocks) {
        juce::ValueTree note("Note");
        if (!clock.isVoid()) note.setProperty(ScoreIds::Clock, clock, nullptr);
        track.appendChild(note, nullptr);
    }
    return track;
}

}  // namespace

TEST(ChildSearch, AChildInTimeOrderIsFoundWhereverItStands) {
    const struct {
        const char* what;
        std::vector<juce::var> clocks;
    } cases[] = {
        {"in time order", {0, 480, 960, 1440, 1920, 2400, 2880}},
        {"several at one clock", {0, 480, 480, 480, 960, 960, 1440}},
        {"all at one clock", {240, 240, 240, 240, 240}},
        {"out of order", {1920, 0, 2880, 480, 480, 2400, 960}},
        {"backwards", {2880, 2400, 1920, 1440, 960, 480, 0}},
        {"one child", {480}},
        {"clocks that are no number or beyond the int range",
         {0, std::numeric_limits<double>::quiet_NaN(), 960, 1e300, -1e300, 480, 3e9}},
        {"clocks missing, as text or as doubles", {juce::var(), "960", 480.5, juce::var(), 0, "x", 1440.25}},
    };
    for (const auto& c : cases) {
        const juce::ValueTree track = TrackWithClocks(c.clocks);
        // Children at one clock can be told apart only by identity: in the track of five clocks of
        // 240, child 3 must give 3, not 0.
        for (int i = 0; i < track.getNumChildren(); ++i)
            EXPECT_EQ(FindChildInTimeOrder(track, track.getChild(i)), i) << c.what << ": child " << i;
        // Same clocks as track but separate nodes, so a lookup that matched by content instead of
        // identity would find a child here.
        const juce::ValueTree other = TrackWithClocks(c.clocks);
        EXPECT_EQ(FindChildInTimeOrder(track, other.getChild(0)), -1) << c.what << ": a child of another track";
        EXPECT_EQ(FindChildInTimeOrder(track, juce::ValueTree("Note")), -1) << c.what << ": a tree of no track";
    }
}

}  // namespace cantelo
