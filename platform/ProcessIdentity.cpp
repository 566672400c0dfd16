/*
 * Reports this process's id and probes others with signal 0, which delivers nothing.
 */
#include "platform/ProcessIdentity.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace cantelo::platform {

std::int64_t GetCurrentProcessId() {
    return static_cast<std::int64_t>(getpid());
}

bool IsProcessRunning(std::int64_t processId) {
    // An id too wide for pid_t would be cut down to another process's id.
    if (processId <= 0 || static_cast<std::int64_t>(static_cast<pid_t>(processId)) != processId) return false;
    if (kill(static_cast<pid_t>(processId), 0) == 0) return true;
    return errno != ESRCH;
}

}  // namespace cantelo::platform
