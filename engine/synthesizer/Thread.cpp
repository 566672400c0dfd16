/*
 * Runs one function at a time on a named thread and reports failures as std::system_error. thread_
 * is set from Start() until a Join() completes, and the mutex guards that pointer but is not held
 * during the wait.
 */
#include "engine/synthesizer/Thread.h"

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

// Blocks until the function returns; a failed join ends the process, as a destructor must not
// throw.
Thread::~Thread() {
    try {
        Join();
    } catch (...) {
        std::terminate();
    }
}

bool Thread::Start(Function function, void* argument) {
    // An earlier thread must be joined first, since destroying a joinable std::thread terminates
    // the process.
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
        std::lock_guard<std::mutex> lock(mutex_);
        thread = thread_.get();
    }
    if (thread == nullptr) return true;
    if (!thread->joinable()) ThrowSystemError(std::errc::invalid_argument);
    // A thread waiting for itself would never finish.
    if (thread->get_id() == std::this_thread::get_id()) ThrowSystemError(std::errc::resource_deadlock_would_occur);
    try {
        thread->join();
    } catch (const std::system_error&) {
        ThrowSystemError(std::errc::no_such_process);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    thread_.reset();
    return true;
}

// Stays true after the function has returned, until Join() clears the pointer.
bool Thread::IsStarted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return thread_ != nullptr;
}

}  // namespace nwsinger2
