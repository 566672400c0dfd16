/*
 * Stresses the voice pool and the analyser pool with four threads each, then checks that nothing
 * is left in them. In the voice test references travel between threads through a small bag; in the
 * analyser test each thread keeps its own slot. Both join their threads, drop the remaining
 * references and purge last, because the final size of zero depends on that order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "app/songtrack/NWAnalyzerResourcePool.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"

// Tracks acquire, hold and release shared voices and analysers from several threads
// at once (a holder may be released on any thread) while others purge the pools.

namespace cantelo {

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 200;

}  // namespace

TEST(ResourcePoolsThreads, VoicesAcquiredReleasedAndPurgedConcurrently) {
    NWNeuralVoiceResourcePool pool;
    std::atomic<int> loads{0};
    // Reads no files and answers 0, so AcquireVoice hands out a voice. It can run on several
    // threads, hence the atomic counter.
    pool.SetLoader([&](nwsinger2::NWNeuralVoice&, const std::string&, const std::vector<std::string>&) {
        ++loads;
        return 0;
    });
    // Holders put down by one thread and released by whichever thread takes them next.
    std::mutex bagLock;
    std::vector<SharedVoice::Ptr> bag;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Three keys for four threads: in round 0, threads 0 and 3 both ask for voice0.
                const juce::String key = "voice" + juce::String((round + t) % 3);
                SharedVoice::Ptr voice = pool.AcquireVoice(key, key.toStdString(), {}).voice;
                ASSERT_NE(voice, nullptr);
                SharedVoice::Ptr taken;
                {
                    const std::lock_guard<std::mutex> scope(bagLock);
                    bag.push_back(std::move(voice));
                    if (bag.size() > 2) {
                        taken = std::move(bag.front());
                        bag.erase(bag.begin());
                    }
                }
                // Dropped outside bagLock, so a release can overlap another thread's acquire,
                // purge or release.
                taken = nullptr;
                if (round % 7 == 0) pool.PurgeUnused();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    bag.clear();
    pool.PurgeUnused();
    EXPECT_EQ(pool.GetSize(), 0u);
    // Each of the three keys needs a first load; purges may force more, so just a lower bound
    // holds.
    EXPECT_GE(loads.load(), 3);
}

TEST(ResourcePoolsThreads, AnalysersAreInitialisedOncePerKeyWhileTracksWait) {
    NWAnalyzerResourcePool pool;
    const juce::String data = juce::String(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/japanese";
    std::vector<SharedAnalyzer::Ptr> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const auto result = pool.AcquireAnalyzer("ja_JPr", data);
                ASSERT_EQ(result.code, 0);
                // The new reference is taken before the old one goes, so the analyser stays held
                // from the first acquire on and the pointers match at the end.
                held[static_cast<size_t>(t)] = result.analyzer;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& analyzer : held) EXPECT_EQ(analyzer, held.front());
    held.clear();
    pool.PurgeUnused();
    EXPECT_EQ(pool.GetSize(), 0u);
}

}  // namespace cantelo
