#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace nwsinger2 {

// One operating-system thread running a plain function. Errors are the
// standard system errors of their kind, so callers can tell a refused thread
// from a misuse.
class Thread {
public:
    using Function = unsigned int (*)(void* argument);

    Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // Joins; a thread that cannot be joined ends the process, as a detached
    // engine thread would outlive what it works on.
    ~Thread();

    // Joins the thread held before, then starts a new one.
    bool Start(Function function, void* argument);
    // True at once when no thread is held.
    bool Join();
    bool IsStarted() const;

private:
    // The handle is stored while the new thread may already run, so a thread
    // that asks about itself waits for it.
    mutable std::mutex mutex_;
    std::unique_ptr<std::thread> thread_;
    bool joining_ = false;
    std::condition_variable joined_;
};

}  // namespace nwsinger2
