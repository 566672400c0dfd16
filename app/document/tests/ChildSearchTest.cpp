#include "app/document/ChildSearch.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/common/ScoreIds.h"

namespace cantelo {

namespace {

juce::ValueTree TrackWithClocks(const std::vector<int>& clocks) {
    juce::ValueTree track("NoteTrack");
    for (const int clock : clocks) {
        juce::ValueTree note("Note");
        note.setProperty(ScoreIds::Clock, clock, nullptr);
        track.appendChild(note, nullptr);
    }
    return track;
}

}  // namespace

TEST(ChildSearch, AChildInTimeOrderIsFoundWhereverItStands) {
    const struct {
        const char* what;
        std::vector<int> clocks;
    } cases[] = {
        {"in time order", {0, 480, 960, 1440, 1920, 2400, 2880}},
        {"several at one clock", {0, 480, 480, 480, 960, 960, 1440}},
        {"all at one clock", {240, 240, 240, 240, 240}},
        {"out of order", {1920, 0, 2880, 480, 480, 2400, 960}},
        {"backwards", {2880, 2400, 1920, 1440, 960, 480, 0}},
        {"one child", {480}},
    };
    for (const auto& c : cases) {
        const juce::ValueTree track = TrackWithClocks(c.clocks);
        for (int i = 0; i < track.getNumChildren(); ++i)
            EXPECT_EQ(FindChildInTimeOrder(track, track.getChild(i)), i) << c.what << ": child " << i;
        const juce::ValueTree other = TrackWithClocks(c.clocks);
        EXPECT_EQ(FindChildInTimeOrder(track, other.getChild(0)), -1) << c.what << ": a child of another track";
        EXPECT_EQ(FindChildInTimeOrder(track, juce::ValueTree("Note")), -1) << c.what << ": a tree of no track";
    }
}

}  // namespace cantelo
