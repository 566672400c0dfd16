#include "engine/synthesizer/AsyncTaskSlot.h"

namespace nwsinger2 {

void AsyncTaskSlot::WithdrawPendingLocked() {
    // A pass that a worker runs may give up at once instead of ending its step.
    if (pendingId_ != 0) stops_.fetch_add(1, std::memory_order_release);
    while (pendingId_ != 0) {
        const uint64_t id = pendingId_;
        ClearLocked();
        // A task still queued never runs; one that a worker has taken will
        // find nothing pending and end.
        if (manager_->RemoveTask(id)) --activeTasks_;
    }
}

void AsyncTaskSlot::StopLocked(std::unique_lock<std::mutex>& lock) {
    if (manager_ == nullptr) return;
    while (true) {
        WithdrawPendingLocked();
        if (activeTasks_ == 0) return;
        changed_.wait(lock);
    }
}

void AsyncTaskSlot::RequestStop() {
    if (manager_ == nullptr) return;
    std::lock_guard<std::mutex> lock(mutex_);
    WithdrawPendingLocked();
}

void AsyncTaskSlot::Hold(bool held) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = held;
}

void AsyncTaskSlot::Stop() {
    std::unique_lock<std::mutex> lock(mutex_);
    StopLocked(lock);
}

void AsyncTaskSlot::RethrowError() {
    if (!hasError_.load(std::memory_order_acquire)) return;
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(error, error_);
        hasError_.store(false, std::memory_order_relaxed);
    }
    if (error) std::rethrow_exception(error);
}

void AsyncTaskSlot::ClearError() {
    std::lock_guard<std::mutex> lock(mutex_);
    error_ = nullptr;
    hasError_.store(false, std::memory_order_relaxed);
}

}  // namespace nwsinger2
