/*
 * Four threads set and remove their own entries of one map while a fifth adds a listener, reads
 * and removes it again; after the joins the entries left and the calls counted must come out
 * exactly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/document/AllSelectedVoicesMap.h"

namespace cantelo {

// Tracks set and remove their entries on their own threads while a view reads
// the map and listeners come and go.
TEST(AllSelectedVoicesMapThreads, EntriesAndListenersAreSafeAcrossThreads) {
    struct CountingListener : AllSelectedVoicesMap::Listener {
        std::atomic<int> count{0};
        void SelectedVoiceChanged(const juce::Uuid&) override { ++count; }
    };
    AllSelectedVoicesMap map;
    CountingListener steady;
    map.AddListener(&steady);
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<std::thread> tracks;
    for (int t = 0; t < kThreads; ++t) {
        tracks.emplace_back([&map] {
            // A default-made juce::Uuid is random, so each thread works on its own key.
            const juce::Uuid track;
            for (int i = 0; i < kRounds; ++i) {
                map.Set(track, juce::String(i));
                map.Remove(track);
            }
            map.Set(track, "last");
        });
    }
    std::thread reader([&map] {
        for (int i = 0; i < kRounds; ++i) {
            CountingListener passing;
            map.AddListener(&passing);
            (void)map.GetAll();
            // Has to come before the end of the round, where passing is destroyed.
            map.RemoveListener(&passing);
        }
    });
    for (auto& track : tracks) track.join();
    reader.join();
    EXPECT_EQ(map.GetAll().size(), static_cast<size_t>(kThreads));
    // Two calls a round and one for the last set: 4 * (2 * 500 + 1) = 4004.
    EXPECT_EQ(steady.count.load(), kThreads * (2 * kRounds + 1));
    map.RemoveListener(&steady);
}

}  // namespace cantelo
