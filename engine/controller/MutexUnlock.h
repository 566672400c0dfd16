#pragma once

#include <mutex>

namespace nwsinger2 {

// Releases a held lock for the lifetime of the guard and takes it back at
// the end, also when an exception leaves the scope.
class MutexUnlock {
public:
    explicit MutexUnlock(std::unique_lock<std::mutex>& lock) : lock_(lock) { lock_.unlock(); }
    ~MutexUnlock() { lock_.lock(); }
    MutexUnlock(const MutexUnlock&) = delete;
    MutexUnlock& operator=(const MutexUnlock&) = delete;

private:
    std::unique_lock<std::mutex>& lock_;
};

}  // namespace nwsinger2
