#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace cantelo {

// Holds a stand-in service's answers until the test opens it, so that a test can check
// what the client did while the service still had not answered. A held answer goes on
// by itself after a long while, and says so, so that a client that wrongly waits for it
// fails the test instead of hanging it.
class ServiceLatch {
public:
    explicit ServiceLatch(std::chrono::milliseconds giveUp = std::chrono::seconds(30)) : giveUp(giveUp) {}
    ~ServiceLatch() { Open(); }
    ServiceLatch(const ServiceLatch&) = delete;
    ServiceLatch& operator=(const ServiceLatch&) = delete;

    // On the service's thread: waits until the latch is open.
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        if (!opened.wait_for(lock, giveUp, [this] { return open; })) gaveUp = true;
        --waiting;
    }
    void Open() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    // True while answers are held and none has given up waiting.
    bool IsHolding() const {
        const std::lock_guard<std::mutex> lock(mutex);
        return !open && !gaveUp;
    }
    int Waiting() const {
        const std::lock_guard<std::mutex> lock(mutex);
        return waiting;
    }

private:
    const std::chrono::milliseconds giveUp;
    mutable std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool gaveUp = false;
    int waiting = 0;
};

}  // namespace cantelo
