/*
 * Runs queued tasks on worker threads that sleep on condition_ until AddTask wakes them. A thread
 * that needs results of a running task reads GetProgress, checks for the result and then calls
 * WaitForProgress with the count it read; reading the count after the check could miss an
 * announcement in between. The queue, the worker list and the counters are guarded by mutex_,
 * which is released while a task runs, so a task may itself add tasks or announce progress.
 */
#include "engine/core/TaskManager.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace nwsinger2 {

TaskManager::~TaskManager() {
    Finalize();
    for (ITask* task : queue_) task->Dispose();
    queue_.clear();
}

bool TaskManager::Initialize(uint64_t workers) {
    Finalize();
    // Held until running_ is set: a new worker blocks on mutex_ in RunWorker, and would end at
    // once if it saw running_ still false.
    std::lock_guard<std::mutex> lock(mutex_);
    // With the room reserved, push_back cannot throw and lose the new Thread.
    workers_.reserve(workers);
    for (uint64_t i = 0; i < workers; ++i) {
        // Held before it starts, so that Finalize joins and deletes it even
        // when a later thread cannot be started.
        workers_.push_back(new Thread());
        workers_.back()->Start(&TaskManager::ThreadFunction, this);
    }
    running_ = true;
    return true;
}

uint64_t TaskManager::AddTask(ITask* task) {
    if (task == nullptr) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return 0;
    queue_.push_back(task);
    // Skips 0 when the counter wraps, since 0 means that no task was taken.
    if (++lastId_ == 0) lastId_ = 1;
    task->SetId(lastId_);
    condition_.notify_one();
    // The lock is still held, so no worker can have run and disposed of the task before this call
    // on it.
    if (task->MayRunWhileWaiting()) progressed_.notify_all();
    return lastId_;
}

bool TaskManager::RemoveTask(uint64_t id) {
    if (id == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find_if(queue_.begin(), queue_.end(), [id](ITask* task) { return task->GetId() == id; });
    if (found == queue_.end()) return false;
    (*found)->Dispose();
    queue_.erase(found);
    return true;
}

void TaskManager::Finalize() {
    decltype(workers_) workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        condition_.notify_all();
        // The workers are joined outside the lock, because each needs mutex_ to see that running_
        // is false and leave its loop.
        workers.swap(workers_);
    }
    for (Thread* worker : workers) {
        worker->Join();
        threadDeleter_.Delete(worker);
    }
}

uint64_t TaskManager::GetProgress() {
    std::lock_guard<std::mutex> lock(mutex_);
    return progress_;
}

void TaskManager::NotifyProgress() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++progress_;
    progressed_.notify_all();
}

void TaskManager::WaitForProgress(uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (progress_ == seen) {
        const auto found =
            std::find_if(queue_.rbegin(), queue_.rend(), [](ITask* task) { return task->MayRunWhileWaiting(); });
        if (found != queue_.rend()) {
            ITask* task = *found;
            // A reverse iterator's base() is the element after it, hence the extra step: for the
            // task at index 1 of 3, found.base() is index 2 and next(found).base() is index 1.
            queue_.erase(std::next(found).base());
            lock.unlock();
            task->Run();
            task->Dispose();
            return;
        }
        progressed_.wait(lock);
    }
}

unsigned int TaskManager::ThreadFunction(void* argument) {
    if (argument == nullptr) {
        throw std::invalid_argument("TaskManager::Initialize() Argument of ThradFunction() is nullptr.");
    }
    static_cast<TaskManager*>(argument)->RunWorker();
    return 0;
}

void TaskManager::RunWorker() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (running_) {
        if (queue_.empty()) {
            condition_.wait(lock);
            continue;
        }
        ITask* task = queue_.back();
        queue_.pop_back();
        if (!queue_.empty()) condition_.notify_one();
        lock.unlock();
        task->Run();
        lock.lock();
        // Dispose is called with mutex_ held here and in RemoveTask, so an override must not call
        // back into the manager.
        task->Dispose();
    }
}

}  // namespace nwsinger2
