/*
 * Checks on a single thread that ProcessorMessageQueue keeps ids in order, joins neighbouring
 * position changes (id 1) into one and refuses ids when full.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/hosteditor/ProcessorMessageQueue.h"

namespace cantelo {

namespace {

std::vector<int> DrainAll(ProcessorMessageQueue& queue) {
    std::vector<int> ids;
    queue.Drain([&](int id) { ids.push_back(id); });
    return ids;
}

}  // namespace

TEST(ProcessorMessageQueue, IdsArriveInOrderWithRunsOfPositionChangesAsOne) {
    struct QueueCase {
        const char* what;
        std::vector<int> pushed;
        std::vector<int> drained;
    };
    const QueueCase cases[] = {
        {"order kept", {13, 16, 14}, {13, 16, 14}},
        {"a run of 1s once", {1, 1, 1, 5, 1, 1}, {1, 5, 1}},
        {"1s apart stay apart", {1, 3, 1}, {1, 3, 1}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        ProcessorMessageQueue queue;
        // Push also answers true for a 1 that joins the waiting one, so all six pushes of the
        // second case succeed though three ids come out.
        for (const int id : c.pushed) EXPECT_TRUE(queue.Push(id)) << c.what;
        EXPECT_EQ(DrainAll(queue), c.drained) << c.what;
        EXPECT_EQ(queue.GetNumWaiting(), 0) << c.what;
    }
}

TEST(ProcessorMessageQueue, PlaybackFillsOneSlotAndAFullRingDropsTheRest) {
    ProcessorMessageQueue queue;
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(queue.Push(1));
    EXPECT_EQ(queue.GetNumWaiting(), 1);
    EXPECT_EQ(DrainAll(queue), std::vector<int>{1});
    // Once drained, the next position change is queued again.
    EXPECT_TRUE(queue.Push(1));
    // Draining has to end the run; if it did not, this 1 would be taken for a repeat and nothing
    // would wait.
    EXPECT_EQ(queue.GetNumWaiting(), 1);
    DrainAll(queue);

    int taken = 0;
    // 13 and 14 alternate so that nothing can be joined and each accepted id takes a slot; the
    // ring fills at kSlots - 1.
    for (int i = 0; i < 2 * ProcessorMessageQueue::kSlots; ++i) taken += queue.Push(i % 2 == 0 ? 13 : 14) ? 1 : 0;
    EXPECT_EQ(taken, ProcessorMessageQueue::kSlots - 1);
    EXPECT_EQ(static_cast<int>(DrainAll(queue).size()), taken);
    EXPECT_TRUE(queue.Push(16));
}

}  // namespace cantelo
