/*
 * Checks how a list of given end frames is merged with an inner decider's answer, and that the
 * vector handed in ends up holding exactly the span asked for. Both tests run a table of cases,
 * and each case builds its own label, holder, inner decider and overwriter, opens the overwriter,
 * sets the list and then asks once. The inner decider answers with numbers made from the state
 * index, so a result shows which side each entry came from.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"

// The user's end frames laid over an inner decision: where they give every
// end frame of the span asked for, the inner decider is not asked at all.

using namespace nwsinger2;
using nwsinger2::testing::kNone;

namespace {

// Decides end frame 100 + state for every state, or fails; counts the asks.
class NumberingDecider : public ITimingDecider {
public:
    explicit NumberingDecider(ILabelHolder* holder) : holder_(holder) {}
    const ILabel* GetLabel() override { return holder_->GetLabel(); }
    bool Open() override { return true; }
    void Close() override {}
    // The ask is counted before the failure check, so a failing decider still shows that it was
    // reached; on failure the list is left as it was. The numbers follow the state's index in the
    // song, not in the span: first 1 and count 3 give 101, 102, 103.
    bool DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) override {
        ++asked;
        if (fails) return false;
        endFrames.resize(count);
        for (uint64_t i = 0; i < count; ++i) endFrames[i] = 100 + first + i;
        return true;
    }

    bool fails = false;
    int asked = 0;

private:
    ILabelHolder* holder_;
};

}  // namespace

TEST(TimingOverwriter, EveryEndFrameOfTheSpanGivenIsTakenAsGivenWithoutAskingTheInnerDecider) {
    struct Case {
        const char* what;
        std::vector<uint64_t> given;
        uint64_t first;
        uint64_t count;
        bool innerFails;
        bool decided;
        std::vector<uint64_t> endFrames;
        int asked;
    };
    // The merge goes entry by entry and does not put the result in order: in {3, kNone, 9, 12}
    // state 1 takes the inner 101 although 9 follows it. An empty span is no shortcut either, as
    // it still asks the inner decider once.
    const Case cases[] = {
        {"every end frame given", {3, 5, 9, 12}, 0, 4, false, true, {3, 5, 9, 12}, 0},
        {"every end frame given: a failing inner decider is not asked",
         {3, 5, 9, 12},
         0,
         4,
         true,
         true,
         {3, 5, 9, 12},
         0},
        {"a span within the given ones", {3, 5, 9, 12, 20}, 1, 3, false, true, {5, 9, 12}, 0},
        {"one left to the inner decider", {3, kNone, 9, 12}, 0, 4, false, true, {3, 101, 9, 12}, 1},
        {"one left to a failing inner decider", {3, kNone, 9, 12}, 0, 4, true, false, {}, 1},
        {"fewer given than asked for", {3, 5}, 0, 4, false, true, {3, 5, 102, 103}, 1},
        {"none given", {}, 0, 3, false, true, {100, 101, 102}, 1},
        {"nothing asked for", {3, 5}, 0, 0, false, true, {}, 1},
    };
    for (const Case& c : cases) {
        nwsinger2::testing::TimingTestLabel label = nwsinger2::testing::PlainLabel(2);
        LabelHolder holder;
        holder.SetLabel(&label);
        NumberingDecider inner(&holder);
        inner.fails = c.innerFails;
        TimingOverwriter overwriter(&holder, &inner);
        ASSERT_TRUE(overwriter.Open());
        overwriter.SetOverwriteList(c.given);
        std::vector<uint64_t> endFrames;
        EXPECT_EQ(c.decided, overwriter.DecideTiming(c.first, c.count, endFrames)) << c.what;
        // A failed decision promises nothing about the list, so then only the result and the
        // number of asks are compared.
        if (c.decided) EXPECT_EQ(c.endFrames, endFrames) << c.what;
        EXPECT_EQ(c.asked, inner.asked) << c.what;
    }
}

// The list a decision is written into holds the last one, longer or shorter.
TEST(TimingOverwriter, TheListHandedInIsReplacedWhole) {
    struct Case {
        const char* what;
        bool withInner;
        std::vector<uint64_t> given;
        std::vector<uint64_t> heldBefore;
        std::vector<uint64_t> endFrames;
    };
    // Each case asks for three states. Of a longer list the stale tail must go (10 and 11 must not
    // survive), and a shorter one must grow. Without an inner decider a state with no given frame
    // comes out as kNone, and the decision still succeeds.
    const Case cases[] = {
        {"no inner decider, a longer list", false, {3}, {7, 8, 9, 10, 11}, {3, kNone, kNone}},
        {"no inner decider, a shorter list", false, {}, {7}, {kNone, kNone, kNone}},
        {"an inner decider, a longer list", true, {kNone, 4}, {7, 8, 9, 10, 11}, {100, 4, 102}},
        {"an inner decider, a shorter list", true, {}, {7}, {100, 101, 102}},
    };
    for (const Case& c : cases) {
        nwsinger2::testing::TimingTestLabel label = nwsinger2::testing::PlainLabel(1);
        LabelHolder holder;
        holder.SetLabel(&label);
        NumberingDecider inner(&holder);
        TimingOverwriter overwriter(&holder, c.withInner ? &inner : nullptr);
        ASSERT_TRUE(overwriter.Open());
        overwriter.SetOverwriteList(c.given);
        std::vector<uint64_t> endFrames = c.heldBefore;
        ASSERT_TRUE(overwriter.DecideTiming(0, 3, endFrames)) << c.what;
        EXPECT_EQ(c.endFrames, endFrames) << c.what;
    }
}
