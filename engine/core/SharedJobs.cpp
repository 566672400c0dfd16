/*
 * Spreads numbered jobs over the calling thread and helper tasks through one shared board. Each
 * thread takes the next index from an atomic counter, so no job is handed out twice, and counts it
 * as done under the mutex. Once a job has thrown, later indices are still taken and counted but
 * their jobs are skipped, which lets the caller's final wait end.
 */
#include "engine/core/SharedJobs.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/TaskManager.h"

namespace nwsinger2 {

namespace {

// What the caller and its helpers share; a helper that starts after the
// caller returned holds it alive and only finds the jobs all taken.
struct JobBoard {
    JobBoard(uint64_t jobCount, const std::function<void(uint64_t)>& jobToRun) : count(jobCount), job(&jobToRun) {}

    // Takes and runs jobs until none is left.
    void Work() {
        for (uint64_t index; (index = next.fetch_add(1)) < count;) {
            std::exception_ptr error;
            try {
                if (!failed.load()) (*job)(index);
            } catch (...) {
                error = std::current_exception();
                failed.store(true);
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (error && !firstError) firstError = error;
            if (++done == count) finished.notify_all();
        }
    }

    const uint64_t count;
    // Valid while jobs are left: the caller waits for all of them.
    const std::function<void(uint64_t)>* job;
    std::atomic<uint64_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    uint64_t done = 0;
    std::exception_ptr firstError;
};

class HelperTask : public TaskManager::ITask {
public:
    explicit HelperTask(std::shared_ptr<JobBoard> board) : board_(std::move(board)) {}
    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override { board_->Work(); }
    bool MayRunWhileWaiting() const override { return true; }

private:
    std::shared_ptr<JobBoard> board_;
    uint64_t id_ = 0;
};

}  // namespace

void RunSharedJobs(TaskManager* manager, uint64_t helpers, uint64_t count, const std::function<void(uint64_t)>& job) {
    RunSharedJobs(manager, helpers, count, job, {});
}

void RunSharedJobs(TaskManager* manager, uint64_t helpers, uint64_t count, const std::function<void(uint64_t)>& job,
                   const std::function<void()>& lead) {
    if (count == 0) {
        if (lead) lead();
        return;
    }
    auto board = std::make_shared<JobBoard>(count, job);
    std::vector<uint64_t> queued;
    if (manager != nullptr) {
        // The caller works too, so at most count - 1 helpers are useful: 4 jobs with 8 helpers
        // allowed queue 3 tasks.
        for (uint64_t i = 0; i + 1 < count && i < helpers; ++i) {
            auto* task = new HelperTask(board);
            const uint64_t id = manager->AddTask(task);
            // Id 0 means that the task was not taken, so it is still owned here; the caller goes
            // on with the helpers it has.
            if (id == 0) {
                delete task;
                break;
            }
            queued.push_back(id);
        }
    }
    std::exception_ptr leadError;
    if (lead) {
        try {
            lead();
        } catch (...) {
            // Held back until the end, because helpers may still be calling the job through the
            // caller's reference.
            leadError = std::current_exception();
        }
    }
    board->Work();
    // Helpers still queued are not needed any more.
    for (const uint64_t id : queued) manager->RemoveTask(id);
    std::unique_lock<std::mutex> lock(board->mutex);
    // Work returns when no index is left to take, but helpers may still be inside their last jobs.
    board->finished.wait(lock, [&] { return board->done == count; });
    if (leadError) std::rethrow_exception(leadError);
    if (board->firstError) std::rethrow_exception(board->firstError);
}

}  // namespace nwsinger2
