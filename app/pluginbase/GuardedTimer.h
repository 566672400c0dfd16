#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace cantelo {

// A message-thread timer whose owner may stop it, or go, on any thread: Stop returns
// once no callback runs and none will start. A host may destroy a plug-in on a thread
// of its own while the message thread runs the plug-in's timer.
class GuardedTimer {
public:
    explicit GuardedTimer(std::function<void()> callback);
    ~GuardedTimer();
    GuardedTimer(const GuardedTimer&) = delete;
    GuardedTimer& operator=(const GuardedTimer&) = delete;

    void Start(int intervalMs);
    // Waits for a callback under way; from within the callback it returns at once.
    void Stop();

private:
    class Ticker;
    // Goes on the message thread, after a callback that JUCE has already picked.
    Ticker* ticker;
};

}  // namespace cantelo
