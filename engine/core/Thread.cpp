/*
 * Owns one std::thread, whose handle stays in thread_ from a successful Start until a successful
 * Join. Start and the destructor both go through Join, so a running thread's handle is not
 * overwritten or dropped. The blocking join happens outside mutex_, with joining_ marking it as
 * under way and joined_ waking those who came meanwhile.
 */
#include "engine/core/Thread.h"

#include <exception>
#include <system_error>

#include "platform/ThreadStarter.h"

namespace nwsinger2 {

namespace {
constexpr const char* kThreadName = "nwsinger2";

[[noreturn]] void ThrowSystemError(std::errc error) {
    throw std::system_error(std::make_error_code(error));
}
}  // namespace

Thread::~Thread() {
    try {
        Join();
    } catch (...) {
        std::terminate();
    }
}

bool Thread::Start(Function function, void* argument) {
    // Must come before the lock, as Join takes the same non-recursive mutex.
    Join();
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        thread_ = std::make_unique<std::thread>(
            cantelo::platform::StartThread(kThreadName, [function, argument]() { function(argument); }));
    } catch (const std::system_error&) {
        ThrowSystemError(std::errc::resource_unavailable_try_again);
    }
    return true;
}

bool Thread::Join() {
    std::thread* thread = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (thread_ == nullptr) return true;
        if (!thread_->joinable()) ThrowSystemError(std::errc::invalid_argument);
        // A thread joining itself would wait for its own end, so this is refused before joining_
        // is set.
        if (thread_->get_id() == std::this_thread::get_id()) {
            ThrowSystemError(std::errc::resource_deadlock_would_occur);
        }
        // A second joiner waits for the first instead of joining the same handle.
        if (joining_) {
            joined_.wait(lock, [this] { return !joining_; });
            return true;
        }
        joining_ = true;
        // The raw pointer stays valid without the lock, because joining_ keeps other callers of
        // Join from resetting thread_.
        thread = thread_.get();
    }
    std::error_code failure;
    try {
        thread->join();
    } catch (const std::system_error&) {
        // The error is kept rather than thrown here, so that joining_ is cleared and the waiting
        // joiners are woken first.
        failure = std::make_error_code(std::errc::no_such_process);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure) thread_.reset();
        joining_ = false;
    }
    joined_.notify_all();
    if (failure) throw std::system_error(failure);
    return true;
}

bool Thread::IsStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_ != nullptr;
}

}  // namespace nwsinger2
