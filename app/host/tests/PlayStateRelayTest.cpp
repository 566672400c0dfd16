/*
 * Checks how PlayStateRelay hands playback news to callbacks: positions reported from another
 * thread are thinned out, and on/off states arrive with their latest value. Each test sets its
 * callbacks, reports changes, then runs the message loop and looks at what the callbacks
 * collected.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/host/PlayStateRelay.h"

namespace cantelo {

namespace {

void RunMessages(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

}  // namespace

TEST(PlayStateRelay, ManyPositionsReachTheDisplayAtMostOncePer40MillisecondsWithTheNewest) {
    PlayStateRelay relay;
    std::vector<std::pair<double, juce::uint32>> shown;
    relay.onPosition = [&](double seconds) { shown.emplace_back(seconds, juce::Time::getMillisecondCounter()); };
    const juce::uint32 start = juce::Time::getMillisecondCounter();
    std::thread device([&] {
        for (int i = 1; i <= 100; ++i) {
            relay.PlayPositionChanged(i * 0.01);
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    device.join();
    const juce::uint32 reported = juce::Time::getMillisecondCounter() - start;
    RunMessages(200);
    ASSERT_FALSE(shown.empty());
    // One call plus one for each full interval spent reporting. Integer division drops the rest:
    // with an interval of 40, reporting for 95 ms allows 1 + 2 = 3 calls.
    EXPECT_LE(static_cast<int>(shown.size()), 1 + static_cast<int>(reported) / PlayStateRelay::kPositionInterval);
    EXPECT_DOUBLE_EQ(shown.back().first, 1.0);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i].second - shown[i - 1].second, static_cast<juce::uint32>(PlayStateRelay::kPositionInterval - 2));
}

TEST(PlayStateRelay, StatesPassAtOnceWithTheirLatestValues) {
    PlayStateRelay relay;
    std::vector<bool> plays, loops, metronomes;
    relay.onPlayState = [&](bool on) { plays.push_back(on); };
    relay.onLoopState = [&](bool on) { loops.push_back(on); };
    relay.onMetronomeState = [&](bool on) { metronomes.push_back(on); };
    relay.PlayStateChanged(true);
    relay.PlayStateChanged(false);
    relay.LoopStateChanged(true);
    RunMessages(20);
    // The earlier true is absent: two reports made before the message loop runs end in one call
    // with the last value.
    EXPECT_EQ(plays, std::vector<bool>{false});
    EXPECT_EQ(loops, std::vector<bool>{true});
    EXPECT_TRUE(metronomes.empty());
}

}  // namespace cantelo
