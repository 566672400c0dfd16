#include <gtest/gtest.h>

#include <vector>

#include "engine/synthesizer/TaskCellPool.h"

using namespace nwsinger2;

namespace {

struct CountingOwner {
    void Run() { ++runs; }
    int runs = 0;
};

}  // namespace

// A cell given back is the next one handed out: a steady stream of one task at a
// time takes no new memory.
TEST(TaskCellPool, ADisposedCellIsHandedOutAgain) {
    CountingOwner owner;
    TaskCellPool* pool = TaskCellPool::Create();
    TaskManager::ITask* first = pool->Make(&owner, &CountingOwner::Run);
    first->Run();
    first->Dispose();
    TaskManager::ITask* second = pool->Make(&owner, &CountingOwner::Run);
    EXPECT_EQ(second, first);
    second->Run();
    second->Dispose();
    pool->ReleaseByOwner();
    EXPECT_EQ(owner.runs, 2);
}

// More tasks than cells, all still alive when the owner lets go of the pool: those
// beyond the cells live on the heap, and every one runs and is disposed of after
// the owner has gone (the sanitizers see any use of freed memory).
TEST(TaskCellPool, TasksOutliveTheOwnerAndOverflowToTheHeap) {
    CountingOwner owner;
    TaskCellPool* pool = TaskCellPool::Create();
    constexpr int kTasks = 9;
    std::vector<TaskManager::ITask*> tasks;
    for (int i = 0; i < kTasks; ++i) tasks.push_back(pool->Make(&owner, &CountingOwner::Run));
    pool->ReleaseByOwner();
    for (TaskManager::ITask* task : tasks) {
        task->Run();
        task->Dispose();
    }
    EXPECT_EQ(owner.runs, kTasks);
}

// Queued on a manager and withdrawn, or left queued when the manager goes: the
// manager disposes of pooled tasks as of any other.
TEST(TaskCellPool, TheManagerDisposesOfPooledTasks) {
    CountingOwner owner;
    TaskCellPool* pool = TaskCellPool::Create();
    {
        TaskManager manager;
        ASSERT_TRUE(manager.Initialize(0));
        const uint64_t withdrawn = manager.AddTask(pool->Make(&owner, &CountingOwner::Run));
        ASSERT_NE(manager.AddTask(pool->Make(&owner, &CountingOwner::Run)), 0u);
        EXPECT_TRUE(manager.RemoveTask(withdrawn));
        pool->ReleaseByOwner();
    }
    EXPECT_EQ(owner.runs, 0);
}
