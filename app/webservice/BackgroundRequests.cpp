#include "app/webservice/BackgroundRequests.h"

#include <mutex>

namespace cantelo {

namespace {

// Threads whose owners have gone. Finished ones are joined whenever more are handed
// over; the rest when the process ends.
class AbandonedRequests {
public:
    static AbandonedRequests& Instance() {
        static AbandonedRequests keeper;
        return keeper;
    }

    ~AbandonedRequests() {
        const std::lock_guard<std::mutex> lock(mutex);
        for (auto& worker : workers)
            if (worker.thread.joinable()) worker.thread.join();
    }

    void Adopt(std::vector<BackgroundRequests::Worker> handed) {
        std::vector<BackgroundRequests::Worker> finished;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            for (auto& worker : handed) workers.push_back(std::move(worker));
            for (auto it = workers.begin(); it != workers.end();) {
                if (it->done->load()) {
                    finished.push_back(std::move(*it));
                    it = workers.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Their work is over; only the threads' last steps remain.
        for (auto& worker : finished) worker.thread.join();
    }

    int RunningCount() {
        const std::lock_guard<std::mutex> lock(mutex);
        int running = 0;
        for (const auto& worker : workers) running += worker.done->load() ? 0 : 1;
        return running;
    }

private:
    std::mutex mutex;
    std::vector<BackgroundRequests::Worker> workers;
};

}  // namespace

BackgroundRequests::BackgroundRequests()
    : alive(std::make_shared<std::atomic<bool>>(true)), pending(std::make_shared<std::atomic<int>>(0)) {
    // Made before any request, so that it outlives every thread handed to it.
    AbandonedRequests::Instance();
}

BackgroundRequests::~BackgroundRequests() {
    alive->store(false);
    AbandonedRequests::Instance().Adopt(std::move(workers));
}

int BackgroundRequests::GetAbandonedRunningCount() {
    return AbandonedRequests::Instance().RunningCount();
}

void BackgroundRequests::JoinFinished() {
    for (auto it = workers.begin(); it != workers.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers.erase(it);
        } else {
            ++it;
        }
    }
}

void BackgroundRequests::Run(Request request) {
    JoinFinished();
    ++*pending;
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([request = std::move(request), alive = alive, pending = pending, done]() mutable {
        std::function<void()> apply = request();
        // What the request holds goes while the thread still counts as running: the last
        // owner of an object whose destructor hands this thread over must not be the
        // thread's own end.
        request = nullptr;
        // The flag is only cleared on the message thread, where it is read here too.
        juce::MessageManager::callAsync([apply = std::move(apply), alive, pending] {
            if (alive->load() && apply) apply();
            --*pending;
        });
        done->store(true);
    });
    workers.push_back({std::move(thread), std::move(done)});
}

}  // namespace cantelo
