/*
 * Runs posted jobs on one worker thread and lets callers end the job in hand before they touch
 * what it uses. A job occupies pendingProcess_ from posting until its run has ended, so null means
 * that the worker has nothing to do. One mutex guards that slot and the flags, and one condition
 * variable announces every change to them, so waiters check their state again after waking.
 */
#include "engine/controller/ExclusiveController.h"

#include "engine/controller/MutexUnlock.h"
#include "engine/core/ResultLadders.h"

namespace nwsinger2 {

// The receiver is called outside the mutex, so Stop does not wait for a slow one. Without a
// receiver, a block of 480 samples gives 480, or 0 once stopped.
uint64_t ExclusiveController::StopNotifier::Write(const std::vector<double>& samples) {
    const uint64_t wanted = receiver_ != nullptr ? receiver_->Write(samples) : samples.size();
    if (wanted == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    return stopped_ ? 0 : wanted;
}

void ExclusiveController::StopNotifier::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
}

void ExclusiveController::SimpleNotifier::Begin(uint64_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
}

void ExclusiveController::SimpleNotifier::End(const StatusCode& status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
}

bool ExclusiveController::SimpleNotifier::IsStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

StatusCode ExclusiveController::SimpleNotifier::GetStatus() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return status_;
}

ExclusiveController::ExclusiveController() {
    std::unique_lock<std::mutex> lock(mutex_);
    thread_.Start(&ThreadEntry, this);
    condition_.wait(lock, [this] { return running_; });
}

ExclusiveController::~ExclusiveController() {
    Quit();
}

unsigned int ExclusiveController::ThreadEntry(void* controller) {
    static_cast<ExclusiveController*>(controller)->Run();
    return 0;
}

void ExclusiveController::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    running_ = true;
    condition_.notify_all();
    while (!quit_) {
        // A job posted before the first wait is found without a wake-up.
        if (!pendingProcess_) condition_.wait(lock);
        if (pendingProcess_) {
            INWProcess* process = pendingProcess_.get();
            try {
                MutexUnlock unlock(lock);
                // Unlocked during the run so that StopPendingProcess can reach the job; the raw
                // pointer stays valid because the slot is cleared only below.
                process->Run();
            } catch (...) {
                // A job reports its own failures; nothing may end the thread.
            }
            pendingProcess_.reset();
        }
        condition_.notify_all();
    }
}

bool ExclusiveController::IsBusy() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pendingProcess_ != nullptr;
}

StatusCode ExclusiveController::Stop() {
    return StatusCode(static_cast<uint8_t>(RunWithFullLadder([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        StopPendingProcess(lock);
        return 0;
    })));
}

// Waiting releases the mutex, which the worker needs to clear the slot. A wake-up with a job still
// there calls Stop again, so jobs must accept repeated calls. Called from the job's own thread,
// this would wait for itself.
void ExclusiveController::StopPendingProcess(std::unique_lock<std::mutex>& lock) {
    while (pendingProcess_) {
        pendingProcess_->Stop();
        condition_.wait(lock);
    }
}

void ExclusiveController::StartProcess(std::unique_ptr<INWProcess> process) {
    pendingProcess_ = std::move(process);
    condition_.notify_all();
}

void ExclusiveController::Quit() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        StopPendingProcess(lock);
        quit_ = true;
        condition_.notify_all();
    }
    // The lock is released before joining, since the worker must retake it to see quit_.
    if (thread_.IsStarted()) thread_.Join();
}

}  // namespace nwsinger2
