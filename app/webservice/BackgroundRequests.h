#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace cantelo {

// Runs blocking web requests on threads of their own, so that the window never waits
// for the network, and hands each result back on the message thread. A result that
// arrives after its owner has gone is dropped. Destroying the owner never waits: the
// requests still running are handed to a keeper of the process, which joins each once
// it has ended (each is bounded by its deadline) and the rest when the process ends.
// A request must therefore own, or share, what it uses beyond its owner's life.
class BackgroundRequests {
public:
    // The request's work returns what is to be done with its result on the message thread.
    using Request = std::function<std::function<void()>()>;

    BackgroundRequests();
    ~BackgroundRequests();

    BackgroundRequests(const BackgroundRequests&) = delete;
    BackgroundRequests& operator=(const BackgroundRequests&) = delete;

    void Run(Request request);
    // Requests whose results have not been applied yet.
    int GetPendingCount() const { return pending->load(); }
    // Threads not yet joined: those still running, and finished ones until the next Run.
    int GetThreadCount() const { return static_cast<int>(workers.size()); }
    // Threads of destroyed owners that are still running, in the whole process.
    static int GetAbandonedRunningCount();

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

private:
    void JoinFinished();

    std::shared_ptr<std::atomic<bool>> alive;
    std::shared_ptr<std::atomic<int>> pending;
    std::vector<Worker> workers;
};

}  // namespace cantelo
