#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/instrument/SingerPluginProcessor.h"
#include "app/pluginbase/GuardedTimer.h"
#include "app/songtrack/tests/SerialisedEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

// The owner stops the timer on another thread while a callback runs on the message
// thread: Stop waits for that callback, and none runs afterwards.
TEST(GuardedTimer, StopOnAnotherThreadWaitsForTheRunningCallbackAndEndsThem) {
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    juce::WaitableEvent entered;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    auto timer = std::make_unique<GuardedTimer>([&] {
        ++started;
        entered.signal();
        juce::Thread::sleep(100);
        ++finished;
    });
    timer->Start(1);

    std::atomic<bool> stopped{false};
    std::atomic<int> finishedWhenStopped{-1};
    std::atomic<int> startedWhenStopped{-1};
    std::thread owner([&] {
        if (entered.wait(10000)) {
            timer.reset();
            finishedWhenStopped = finished.load();
            startedWhenStopped = started.load();
        }
        stopped = true;
    });
    ASSERT_TRUE(PumpMessagesUntil([&stopped] { return stopped.load(); }));
    owner.join();
    PumpMessagesFor(50);

    EXPECT_GE(startedWhenStopped.load(), 1);
    EXPECT_EQ(finishedWhenStopped.load(), startedWhenStopped.load());
    EXPECT_EQ(started.load(), startedWhenStopped.load());
}

// A callback may stop its own timer.
TEST(GuardedTimer, ACallbackStopsItsOwnTimer) {
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    int calls = 0;
    GuardedTimer timer([&] {
        ++calls;
        timer.Stop();
    });
    timer.Start(1);
    ASSERT_TRUE(PumpMessagesUntil([&calls] { return calls > 0; }));
    PumpMessagesFor(30);
    EXPECT_EQ(calls, 1);
}

// Hosts may destroy an instance on a thread of their own while the message thread
// runs its timer: run here and under ThreadSanitizer.
TEST(GuardedTimer, InstrumentsGoOnTheHostsThreadWhileTheMessageThreadRunsTheirTimers) {
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    std::atomic<bool> done{false};
    std::vector<std::unique_ptr<SingerPluginProcessor>> instances;
    for (int k = 0; k < 8; ++k) instances.push_back(std::make_unique<SingerPluginProcessor>(std::make_unique<SerialisedEngine>()));
    std::thread host([&] {
        juce::Random random(3);
        for (auto& instance : instances) {
            juce::Thread::sleep(random.nextInt(30));
            instance.reset();
        }
        done = true;
    });
    ASSERT_TRUE(PumpMessagesUntil([&done] { return done.load(); }));
    host.join();
    PumpMessagesFor(30);
}

}  // namespace cantelo
