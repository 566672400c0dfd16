#pragma once

#include <chrono>
#include <string>

namespace cantelo::platform {

struct ProcessLockShared;

// A lock that this user's processes share by name (its file lies in the user's private
// runtime folder, see QueryPrivateRuntimeFolder). Waiters take it in turn: a process that
// waits gets it before the holder can take it again, so one that locks back to
// back never starves another. A holder that dies releases it.
//
// Each object is used by one thread at a time (its owner serialises Enter and
// Exit); the lock is not re-entrant.
class ProcessLock {
public:
    // The name may hold letters, digits, "_" and "-"; other characters are replaced.
    explicit ProcessLock(const std::string& name);
    ~ProcessLock();

    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // True once held; false when the wait ran out or the lock could not be made.
    bool Enter(std::chrono::milliseconds wait);
    // Only after a successful Enter, on the same thread, and before the object goes.
    void Exit();

    // The file the processes share, for tests; empty when the user has no private folder.
    const std::string& GetPath() const { return path_; }

private:
    bool Open();

    std::string path_;
    ProcessLockShared* shared_ = nullptr;
};

}  // namespace cantelo::platform
