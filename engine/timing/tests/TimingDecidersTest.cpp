/*
 * Checks the parts that turn durations and user edits into lists of state end frames. A converter
 * sums durations from a start frame, an overwriter lays the user's frames over an inner decider's
 * list, and a third decider leaves the asked states unset. ListDecider plays the inner decider and
 * counts its opens and closes. Start frame, target and edits have to be given after opening, since
 * Open clears them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/ConverterFromDurationToTime.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/FixedDurations.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::FixedDurations;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingTestLabel;
using nwsinger2::testing::kNone;

namespace {

using Frames = std::vector<uint64_t>;

// Decides the given list whatever it is asked.
class ListDecider : public ITimingDecider {
public:
    explicit ListDecider(Frames list) : list_(std::move(list)) {}
    const ILabel* GetLabel() override { return nullptr; }
    bool Open() override {
        ++opens;
        return true;
    }
    void Close() override { ++closes; }
    bool DecideTiming(uint64_t, uint64_t, Frames& endFrames) override {
        // The window is ignored, so the list can be made shorter or longer than asked, and it is
        // written even when result is false.
        endFrames = list_;
        return result;
    }

    bool result = true;
    int opens = 0;
    int closes = 0;

private:
    Frames list_;
};

struct DeciderSong {
    TimingTestLabel label = PlainLabel(1);
    LabelHolder holder;
    // The holder is given the address of the label member, so the song must not be moved or copied
    // while in use.
    DeciderSong() { holder.SetLabel(&label); }
};

}  // namespace

TEST(ConverterFromDurationToTime, RunsTheDurationsOnFromTheStartFrame) {
    DeciderSong song;
    FixedDurations durations(&song.holder, {3, 4, 5});
    ConverterFromDurationToTime converter(&durations);
    ASSERT_TRUE(converter.Open());
    EXPECT_EQ(&song.label, converter.GetLabel());

    // Starts with old values to show that an empty window clears the list.
    Frames out = {9, 9};
    ASSERT_TRUE(converter.DecideTiming(0, 0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(durations.calls.empty()) << "an empty window asks nothing";

    converter.SetStartFrame(100);
    converter.SetTargetLength(12);
    ASSERT_TRUE(converter.DecideTiming(0, 3, out));
    // 100 + 3 = 103, then + 4 = 107 and + 5 = 112; the target of 12 equals the sum of the three
    // durations.
    EXPECT_EQ((Frames{103, 107, 112}), out);
    EXPECT_EQ(12u, durations.calls.back().target);

    ASSERT_TRUE(converter.Open());
    ASSERT_TRUE(converter.DecideTiming(1, 2, out));
    // Runs from frame 0 with the second and third durations: 4, then 4 + 5 = 9.
    EXPECT_EQ((Frames{4, 9}), out) << "opening forgets the start frame";
    EXPECT_EQ(IDurationDecider::kNoTarget, durations.calls.back().target) << "and the target";

    durations.decideResult = false;
    EXPECT_FALSE(converter.DecideTiming(0, 3, out));
    durations.openResult = false;
    EXPECT_FALSE(converter.Open());
    converter.Close();
    EXPECT_EQ(1, durations.closes);
}

TEST(TimingOverwriter, UserEndFramesReplaceTheInnerDecision) {
    struct Case {
        const char* what;
        bool inner;
        Frames overwrites;
        uint64_t first;
        uint64_t count;
        Frames out;
    };
    // The list is indexed by state in the song, the result by place in the window: a window from 2
    // takes 7, 8, 9 out of {5, 6, 7, 8, 9}. Slots that neither the list nor the inner decision
    // fills are kNone.
    const Case cases[] = {
        {"no edits: the inner decision", true, {}, 0, 4, {kNone, 10, kNone, 30}},
        {"edits win where set", true, {5, kNone, 25, kNone}, 0, 4, {5, 10, 25, 30}},
        {"a short list covers only its states", true, {5, 6}, 0, 4, {5, 6, kNone, 30}},
        {"a window further on", true, {5, 6, 7, 8, 9}, 2, 3, {7, 8, 9}},
        {"no inner decider: the list's window", false, {5, kNone, 25}, 1, 4, {kNone, 25, kNone, kNone}},
        {"an inner decision shorter than the window is padded", true, {}, 0, 6, {kNone, 10, kNone, 30, kNone, kNone}},
    };
    for (const Case& c : cases) {
        DeciderSong song;
        // The inner list must not be longer than the window, or DecideTiming throws, so the window
        // of three states gets a list of three.
        ListDecider inner(c.first == 0 ? Frames{kNone, 10, kNone, 30} : Frames{kNone, kNone, kNone});
        TimingOverwriter overwriter(&song.holder, c.inner ? &inner : nullptr);
        ASSERT_TRUE(overwriter.Open());
        overwriter.SetOverwriteList(c.overwrites);
        Frames out;
        ASSERT_TRUE(overwriter.DecideTiming(c.first, c.count, out)) << c.what;
        EXPECT_EQ(c.out, out) << c.what;
    }
}

TEST(TimingOverwriter, OpeningOrClosingForgetsTheEdits) {
    DeciderSong song;
    ListDecider inner({kNone});
    TimingOverwriter overwriter(&song.holder, &inner);
    EXPECT_EQ(&song.label, overwriter.GetLabel());
    EXPECT_FALSE(overwriter.IsOverwriteListDifferent({}));
    overwriter.SetOverwriteList({7});
    EXPECT_FALSE(overwriter.IsOverwriteListDifferent({7}));
    EXPECT_TRUE(overwriter.IsOverwriteListDifferent({8}));
    // An unset slot at the end still counts as a difference, though it sets no frame.
    EXPECT_TRUE(overwriter.IsOverwriteListDifferent({7, kNone}));
    ASSERT_TRUE(overwriter.Open());
    EXPECT_EQ(1, inner.opens);
    EXPECT_TRUE(overwriter.GetOverwriteList().empty());
    overwriter.SetOverwriteList({7});
    overwriter.Close();
    EXPECT_EQ(1, inner.closes);
    EXPECT_TRUE(overwriter.GetOverwriteList().empty());
    overwriter.SetOverwriteList({7});
    overwriter.ClearOverwriteList();
    EXPECT_FALSE(overwriter.IsOverwriteListDifferent({}));
}

TEST(TimingOverwriter, RefusesAnInnerDecisionLongerThanAsked) {
    DeciderSong song;
    ListDecider inner({1, 2, 3});
    TimingOverwriter overwriter(&song.holder, &inner);
    Frames out;
    EXPECT_EQ("TimingOverwriter::DecideTiming() Size of state elapsed timing list is too large.",
              ErrorOf([&] { overwriter.DecideTiming(0, 2, out); }));
    // Three states are asked for below, so the size fits and the false comes from the inner
    // decider alone.
    inner.result = false;
    EXPECT_FALSE(overwriter.DecideTiming(0, 3, out));
}

TEST(NotSpecifiedTimingDecider, DecidesNothing) {
    DeciderSong song;
    NotSpecifiedTimingDecider decider(&song.holder);
    EXPECT_TRUE(decider.Open());
    EXPECT_EQ(&song.label, decider.GetLabel());
    // Four old values against a window of three: the list must be resized as well as overwritten.
    Frames out = {1, 2, 3, 4};
    ASSERT_TRUE(decider.DecideTiming(5, 3, out));
    EXPECT_EQ((Frames{kNone, kNone, kNone}), out);
    decider.Close();
}
