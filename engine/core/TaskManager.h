#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/Deleter.h"
#include "engine/core/Thread.h"

namespace nwsinger2 {

// A pool of worker threads over one queue that runs the newest task first:
// the most recent request is the one a reader waits for. A queued task can be
// withdrawn by its identifier until a worker has taken it.
class TaskManager {
public:
    class ITask {
    public:
        virtual ~ITask() = default;
        virtual void SetId(uint64_t id) = 0;
        virtual uint64_t GetId() = 0;
        // Must not throw: the worker does not catch.
        virtual void Run() = 0;
        // A task that only computes, taking no lock a waiting thread may
        // hold, can be run by a thread that waits for another task's progress.
        virtual bool MayRunWhileWaiting() const { return false; }
        // How the manager lets go of a task it has run or withdrawn: a task
        // that lives in storage of its maker's gives it back here.
        virtual void Dispose() { delete this; }
    };

    // Calls a member function of one object; defined beside its users.
    template <typename T>
    class ClassFunctionTaskWithoutArgument;

    TaskManager() = default;
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;
    // Tasks still queued are disposed of without running.
    virtual ~TaskManager();

    // Replaces any running workers by `workers` new ones. A thread that cannot
    // be started throws the standard system error and leaves the manager
    // stopped; the workers already started end at once.
    bool Initialize(uint64_t workers);
    // Takes the task and returns its identifier (never 0); returns 0 and
    // leaves the task with the caller when the manager is not running.
    uint64_t AddTask(ITask* task);
    // Disposes of a task that is still queued; false when it is not (taken,
    // finished, or 0).
    bool RemoveTask(uint64_t id);
    // Stops and joins every worker; each finishes the task it is running.
    // Queued tasks stay and run after a later Initialize.
    void Finalize();

    // Progress of running tasks, counted for threads that wait for it: a
    // task body announces each piece of work it has published and its end.
    uint64_t GetProgress();
    void NotifyProgress();
    // Returns once the count differs from `seen`, or after running one queued
    // task that may run while waiting (the waiting thread lends a hand where
    // it would only sleep).
    void WaitForProgress(uint64_t seen);

    static unsigned int ThreadFunction(void* argument);

private:
    void RunWorker();

    std::vector<Thread*> workers_;
    bool running_ = false;
    uint64_t lastId_ = 0;
    std::mutex mutex_;
    std::condition_variable condition_;
    std::condition_variable progressed_;
    uint64_t progress_ = 0;
    std::vector<ITask*> queue_;
    Deleter<Thread> threadDeleter_;
};

}  // namespace nwsinger2
