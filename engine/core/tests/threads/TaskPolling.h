#pragma once

#include <chrono>
#include <thread>

namespace nwsinger2::testing {

// Waits for something a worker does, checking now and then; gives up after a
// generous bound so that a broken test fails instead of hanging. Not a timing
// assertion: a fast machine passes at the first check.
template <typename Condition>
bool Eventually(Condition condition) {
    constexpr int kChecks = 20000;
    for (int i = 0; i < kChecks; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return condition();
}

}  // namespace nwsinger2::testing
