#include "platform/ThreadStarter.h"

#include <pthread.h>

#include <string>

namespace cantelo::platform {

namespace {
// Linux limits thread names to 15 bytes plus the terminator.
constexpr size_t kMaxThreadNameBytes = 15;
}  // namespace

std::thread StartThread(const char* name, std::function<void()> body) {
    std::string shortName = name != nullptr ? name : "";
    if (shortName.size() > kMaxThreadNameBytes) shortName.resize(kMaxThreadNameBytes);
    return std::thread([shortName, body = std::move(body)]() {
        if (!shortName.empty()) pthread_setname_np(pthread_self(), shortName.c_str());
        body();
    });
}

}  // namespace cantelo::platform
