#include <gtest/gtest.h>

#include <mutex>

#include "engine/core/TaskManager.h"
#include "engine/synthesizer/AsyncTaskSlot.h"

using namespace nwsinger2;

namespace {

// No worker ever runs its task: what the slot queues stays queued.
struct IdleOwner {
    void Run() { ++runs; }
    int runs = 0;
};

}  // namespace

// A held slot queues no task, whether asked to start one or to add one, and
// queues again once let go.
TEST(AsyncTaskSlot, AHeldSlotQueuesNothingUntilLetGo) {
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(0));
    IdleOwner owner;
    AsyncTaskSlot slot(&manager);
    slot.Hold(true);
    {
        std::lock_guard<std::mutex> lock(slot.Mutex());
        slot.StartLocked(&owner, &IdleOwner::Run);
        EXPECT_EQ(slot.PendingId(), 0u);
        EXPECT_FALSE(slot.AddLocked(&owner, &IdleOwner::Run));
        EXPECT_EQ(slot.PendingId(), 0u);
    }
    slot.Hold(false);
    {
        std::lock_guard<std::mutex> lock(slot.Mutex());
        slot.StartLocked(&owner, &IdleOwner::Run);
        EXPECT_NE(slot.PendingId(), 0u);
    }
    // The queued task is taken back: a stop does not wait for it.
    slot.Stop();
    std::lock_guard<std::mutex> lock(slot.Mutex());
    EXPECT_EQ(slot.PendingId(), 0u);
    EXPECT_EQ(owner.runs, 0);
}
