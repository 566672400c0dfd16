#pragma once

#include <functional>
#include <thread>

namespace cantelo::platform {

// Starts an engine thread. Engine code creates its threads only through here so
// that stack size and naming stay one platform decision.
std::thread StartThread(const char* name, std::function<void()> body);

}  // namespace cantelo::platform
