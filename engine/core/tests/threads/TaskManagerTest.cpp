#include "engine/core/TaskManager.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/tests/threads/TaskPolling.h"

using namespace nwsinger2;
using nwsinger2::testing::Eventually;

namespace {

// What the tasks of one test did, in order, guarded for the workers.
class Journal {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(entry);
        changed_.notify_all();
    }
    void WaitForCount(size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return entries_.size() >= count; });
    }
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> entries_;
};

// Opens once; every waiter passes from then on.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A task body that says it has started, then holds its worker until released.
std::function<void()> SignalThenWait(Gate& started, Gate& release) {
    return [&started, &release] {
        started.Open();
        release.Wait();
    };
}

class JournalTask : public TaskManager::ITask {
public:
    JournalTask(Journal& journal, std::string name, std::function<void()> body = {}, bool helping = false)
        : journal_(journal), name_(std::move(name)), body_(std::move(body)), helping_(helping) {}
    ~JournalTask() override { journal_.Add("deleted " + name_); }

    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override {
        if (body_) body_();
        journal_.Add("ran " + name_);
    }
    bool MayRunWhileWaiting() const override { return helping_; }

private:
    Journal& journal_;
    std::string name_;
    std::function<void()> body_;
    bool helping_;
    uint64_t id_ = 0;
};

std::vector<std::string> Only(const std::vector<std::string>& entries, const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        if (entry.rfind(prefix, 0) == 0) kept.push_back(entry);
    }
    return kept;
}

TEST(TaskManager, IdentifiersCountFromOne) {
    Journal journal;
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(0));
    EXPECT_EQ(manager.AddTask(new JournalTask(journal, "a")), 1u);
    EXPECT_EQ(manager.AddTask(new JournalTask(journal, "b")), 2u);
}

TEST(TaskManager, RefusesTasksWhileStoppedAndLeavesThemWithTheCaller) {
    Journal journal;
    JournalTask task(journal, "kept");
    TaskManager manager;
    EXPECT_EQ(manager.AddTask(&task), 0u);
    ASSERT_TRUE(manager.Initialize(1));
    manager.Finalize();
    EXPECT_EQ(manager.AddTask(&task), 0u);
    EXPECT_TRUE(journal.Entries().empty());
}

// True once the manager refuses new tasks, which Finalize makes it do before it
// joins the workers. A task it still takes is withdrawn at once: the only
// worker is held, so it is still queued.
bool RefusesTasks(TaskManager& manager, Journal& probes) {
    auto* probe = new JournalTask(probes, "probe");
    const uint64_t id = manager.AddTask(probe);
    if (id == 0) {
        delete probe;
        return true;
    }
    manager.RemoveTask(id);
    return false;
}

// One worker, held by a task named "busy" until `release` opens.
class BusyWorker : public ::testing::Test {
protected:
    Journal journal;
    Gate started;
    Gate release;
    TaskManager manager;

    uint64_t StartBusyTask() {
        const uint64_t id = manager.AddTask(new JournalTask(journal, "busy", SignalThenWait(started, release)));
        started.Wait();
        return id;
    }
    void SetUp() override { ASSERT_TRUE(manager.Initialize(1)); }
};

}  // namespace

TEST_F(BusyWorker, RunsTheNewestTaskFirst) {
    StartBusyTask();
    for (const char* name : {"A", "B", "C"}) manager.AddTask(new JournalTask(journal, name));
    release.Open();
    journal.WaitForCount(8);
    EXPECT_EQ(Only(journal.Entries(), "ran "), (std::vector<std::string>{"ran busy", "ran C", "ran B", "ran A"}));
}

TEST_F(BusyWorker, RemovesOnlyQueuedTasks) {
    const uint64_t done = manager.AddTask(new JournalTask(journal, "done"));
    journal.WaitForCount(2);
    EXPECT_FALSE(manager.RemoveTask(0));
    EXPECT_FALSE(manager.RemoveTask(done));

    const uint64_t busy = StartBusyTask();
    const uint64_t first = manager.AddTask(new JournalTask(journal, "first"));
    manager.AddTask(new JournalTask(journal, "second"));
    EXPECT_FALSE(manager.RemoveTask(busy)) << "a running task is no longer queued";
    EXPECT_TRUE(manager.RemoveTask(first));
    EXPECT_FALSE(manager.RemoveTask(first));
    manager.AddTask(new JournalTask(journal, "last"));
    release.Open();
    journal.WaitForCount(9);
    const std::vector<std::string> entries = journal.Entries();
    EXPECT_EQ(Only(entries, "ran "), (std::vector<std::string>{"ran done", "ran busy", "ran last", "ran second"}));
    EXPECT_EQ(Only(entries, "deleted first").size(), 1u);
}

TEST_F(BusyWorker, FinalizeWaitsForTheRunningTaskAndKeepsTheQueue) {
    StartBusyTask();
    manager.AddTask(new JournalTask(journal, "queued"));
    std::thread finalizer([&] {
        manager.Finalize();
        journal.Add("finalized");
    });
    // Finalize has stopped the manager while "busy" is still held, so its
    // join has to wait for the task.
    Journal probes;
    EXPECT_TRUE(Eventually([&] { return RefusesTasks(manager, probes); }));
    release.Open();
    finalizer.join();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"ran busy", "deleted busy", "finalized"}));

    // Tasks left in the queue run after the next start.
    ASSERT_TRUE(manager.Initialize(1));
    journal.WaitForCount(5);
    EXPECT_EQ(journal.Entries()[3], "ran queued");
}

TEST(TaskManager, InitializeAgainReplacesTheWorkers) {
    constexpr int kWorkers = 4;
    Journal journal;
    TaskManager manager;
    ASSERT_TRUE(manager.Initialize(kWorkers));
    ASSERT_TRUE(manager.Initialize(kWorkers));
    // Each task waits until all have started: only four parallel workers let
    // them finish.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    for (int i = 0; i < kWorkers; ++i) {
        manager.AddTask(new JournalTask(journal, "parallel", [&] {
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return started == kWorkers; });
        }));
    }
    journal.WaitForCount(2 * kWorkers);
    EXPECT_EQ(Only(journal.Entries(), "ran ").size(), static_cast<size_t>(kWorkers));
}

TEST(TaskManager, DestructorDeletesTasksThatNeverRan) {
    Journal journal;
    {
        TaskManager manager;
        ASSERT_TRUE(manager.Initialize(0));
        manager.AddTask(new JournalTask(journal, "never"));
    }
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"deleted never"}));
}

TEST(TaskManager, WorkerEntryRefusesANullManager) {
    try {
        TaskManager::ThreadFunction(nullptr);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "TaskManager::Initialize() Argument of ThradFunction() is nullptr.");
    }
}

TEST_F(BusyWorker, AThreadWaitingForProgressRunsOnlyTasksThatMayRunWhileWaiting) {
    StartBusyTask();
    const std::thread::id waiter = std::this_thread::get_id();
    std::thread::id ranOn;
    manager.AddTask(new JournalTask(journal, "helping", [&] { ranOn = std::this_thread::get_id(); }, true));
    manager.AddTask(new JournalTask(journal, "plain"));
    // The only worker is held, so the waiter runs the helping task itself
    // and returns though nothing progressed.
    manager.WaitForProgress(manager.GetProgress());
    EXPECT_EQ(ranOn, waiter);
    EXPECT_EQ(Only(journal.Entries(), "ran "), (std::vector<std::string>{"ran helping"}));

    // With nothing it may run, it sleeps until the progress count moves.
    const uint64_t seen = manager.GetProgress();
    std::thread announcer([&] { manager.NotifyProgress(); });
    manager.WaitForProgress(seen);
    announcer.join();
    EXPECT_NE(manager.GetProgress(), seen);
    release.Open();
    journal.WaitForCount(6);
    EXPECT_EQ(Only(journal.Entries(), "ran "), (std::vector<std::string>{"ran helping", "ran busy", "ran plain"}));
}
