#include "app/host/BackgroundRequests.h"

BackgroundRequests::BackgroundRequests()
    : alive(std::make_shared<std::atomic<bool>>(true)), pending(std::make_shared<std::atomic<int>>(0)) {}

BackgroundRequests::~BackgroundRequests() {
    alive->store(false);
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
}

void BackgroundRequests::Run(Request request) {
    ++*pending;
    threads.emplace_back([request = std::move(request), alive = alive, pending = pending] {
        std::function<void()> apply = request();
        // The flag is only cleared on the message thread, where it is read here too.
        juce::MessageManager::callAsync([apply = std::move(apply), alive, pending] {
            if (alive->load() && apply) apply();
            --*pending;
        });
    });
}
