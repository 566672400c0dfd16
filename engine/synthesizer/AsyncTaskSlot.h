#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

#include "engine/core/TaskManager.h"
#include "engine/synthesizer/ClassFunctionTaskWithoutArgument.h"
#include "engine/synthesizer/ParameterRange.h"
#include "engine/synthesizer/TaskCellPool.h"

namespace nwsinger2 {

// The one worker task a cache or prefetcher may have at a time, and the
// protocol around it. Under the task mutex: the identifier of the pending
// task (0 when none), the frames it is to compute, the number of its tasks
// that a worker may still enter (queued, taken or running) and an error a
// task body caught. Stopping withdraws the queued task or waits until no task
// body of the owner can run any more, so the owner may be destroyed after it.
class AsyncTaskSlot {
public:
    explicit AsyncTaskSlot(TaskManager* manager) : manager_(manager), taskCells_(TaskCellPool::Create()) {}
    ~AsyncTaskSlot() { taskCells_->ReleaseByOwner(); }
    AsyncTaskSlot(const AsyncTaskSlot&) = delete;
    AsyncTaskSlot& operator=(const AsyncTaskSlot&) = delete;

    std::mutex& Mutex() { return mutex_; }
    bool HasManager() const { return manager_ != nullptr; }
    // Counts the stops asked of the owner's tasks, for the passes it runs to
    // watch (see StopSignal).
    const std::atomic<uint64_t>* Stops() const { return &stops_; }

    // The following need the task mutex held.
    uint64_t PendingId() const { return pendingId_; }
    ParameterRange& Range() { return range_; }

    // Queues a task running body on owner unless one is pending.
    template <typename T>
    void StartLocked(T* owner, void (T::*body)()) {
        if (pendingId_ == 0 && !held_) AddLocked(owner, body);
    }

    // Queues a task that replaces the pending one; false (and nothing pending)
    // when the manager refuses it or the slot is held.
    template <typename T>
    bool AddLocked(T* owner, void (T::*body)()) {
        if (manager_ == nullptr) return false;
        if (held_) {
            ClearLocked();
            return false;
        }
        TaskManager::ITask* task = taskCells_->Make(owner, body);
        const uint64_t id = manager_->AddTask(task);
        if (id == 0) {
            task->Dispose();
            ClearLocked();
            return false;
        }
        pendingId_ = id;
        ++activeTasks_;
        return true;
    }

    // Forgets the pending task and its frames.
    void ClearLocked() {
        pendingId_ = 0;
        range_.Set(0, 0);
    }

    // The last thing a task body does, on every path. A body that caught an
    // error ends with it, and the reader gets it at its next read.
    void EndTaskLocked(std::exception_ptr error = nullptr) {
        if (error) {
            error_ = std::move(error);
            hasError_.store(true, std::memory_order_release);
            ClearLocked();
        }
        --activeTasks_;
        changed_.notify_all();
    }

    // Runs the work of a task body and returns what it raised. The error has
    // left its handler before EndTaskLocked publishes it, so the exception
    // object is only ever destroyed on the reader's side.
    template <typename Work>
    static std::exception_ptr Catch(Work&& work) {
        try {
            work();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // Lets a reader wait for a running task: the task body announces each
    // piece of work it has published and its end, under the task mutex; the
    // reader takes the count under the task mutex after looking at what is
    // published, and waits for a newer count without it.
    uint64_t ProgressLocked() { return manager_ != nullptr ? manager_->GetProgress() : 0; }
    void NotifyProgressLocked() {
        if (manager_ != nullptr) manager_->NotifyProgress();
    }
    void WaitForProgress(uint64_t seen) {
        if (manager_ != nullptr) manager_->WaitForProgress(seen);
    }

    void StopLocked(std::unique_lock<std::mutex>& lock);

    // Withdraws the pending task without waiting for one a worker runs.
    void RequestStop();
    // While held, no task is queued (see IAsyncGenerator::HoldTasks).
    void Hold(bool held);
    void Stop();
    // Raises an error that a task body caught, once. Takes the task mutex
    // only when there is one: readers call it on every read.
    void RethrowError();
    void ClearError();

private:
    void WithdrawPendingLocked();

    TaskManager* manager_;
    TaskCellPool* taskCells_;
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t pendingId_ = 0;
    ParameterRange range_;
    uint64_t activeTasks_ = 0;
    bool held_ = false;
    std::exception_ptr error_;
    // Whether error_ holds one; set and cleared under the task mutex.
    std::atomic<bool> hasError_{false};
    std::atomic<uint64_t> stops_{0};
};

}  // namespace nwsinger2
