/*
 * Runs a callback from a JUCE timer held in a separate Ticker, which can outlive its GuardedTimer
 * until the message thread deletes it. Callback and detaching share the Ticker's lock.
 */
#include "app/pluginbase/GuardedTimer.h"

#include <utility>

namespace cantelo {

class GuardedTimer::Ticker : public juce::Timer {
public:
    explicit Ticker(std::function<void()> callbackToUse) : callback(std::move(callbackToUse)) {}

    void timerCallback() override {
        const juce::ScopedLock scopedLock(lock);
        if (callback) callback();
    }

    void Detach() {
        stopTimer();
        // Waits out a callback running on another thread; the lock is re-entrant, so a callback
        // stopping its own timer does not deadlock.
        const juce::ScopedLock scopedLock(lock);
        callback = nullptr;
    }

private:
    juce::CriticalSection lock;
    std::function<void()> callback;
};

GuardedTimer::GuardedTimer(std::function<void()> callback) : ticker(new Ticker(std::move(callback))) {}

GuardedTimer::~GuardedTimer() {
    Stop();
}

void GuardedTimer::Start(int intervalMs) {
    if (ticker != nullptr) ticker->startTimer(intervalMs);
}

void GuardedTimer::Stop() {
    // A second Stop, such as the destructor's, finds null and returns.
    Ticker* const stopped = std::exchange(ticker, nullptr);
    if (stopped == nullptr) return;
    stopped->Detach();
    // A message loop that no longer runs calls nothing any more.
    if (!juce::MessageManager::callAsync([stopped] { delete stopped; })) delete stopped;
}

}  // namespace cantelo
