#pragma once

#include <cstdint>

namespace cantelo::platform {

std::int64_t GetCurrentProcessId();

// False only when the platform says no process of this id exists; a process the
// caller may not signal still counts as running. Ids of 0 and below never run.
bool IsProcessRunning(std::int64_t processId);

}  // namespace cantelo::platform
