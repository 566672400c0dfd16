#include "app/webservice/BackgroundRequests.h"

BackgroundRequests::BackgroundRequests()
    : alive(std::make_shared<std::atomic<bool>>(true)), pending(std::make_shared<std::atomic<int>>(0)) {}

BackgroundRequests::~BackgroundRequests() {
    alive->store(false);
    for (Worker& worker : workers)
        if (worker.thread.joinable()) worker.thread.join();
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
    std::thread thread([request = std::move(request), alive = alive, pending = pending, done] {
        std::function<void()> apply = request();
        // The flag is only cleared on the message thread, where it is read here too.
        juce::MessageManager::callAsync([apply = std::move(apply), alive, pending] {
            if (alive->load() && apply) apply();
            --*pending;
        });
        done->store(true);
    });
    workers.push_back({std::move(thread), std::move(done)});
}
