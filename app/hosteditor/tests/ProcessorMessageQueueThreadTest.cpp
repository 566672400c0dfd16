#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/hosteditor/ProcessorMessageQueue.h"

namespace cantelo {

// One thread sends as the audio thread does while the message thread drains: every id
// that was taken arrives once, in order, and a run of position changes never hides
// another id.
TEST(ProcessorMessageQueueThreads, WhatTheSenderPutsInArrivesInOrder) {
    ProcessorMessageQueue queue;
    constexpr int kSends = 200000;
    std::atomic<bool> done{false};
    std::vector<int> taken;
    std::thread sender([&] {
        for (int i = 0; i < kSends; ++i) {
            const int id = i % 7 == 0 ? 13 + (i / 7) % 4 : ProcessorMessageQueue::kPositionChanged;
            if (queue.Push(id) && id != ProcessorMessageQueue::kPositionChanged) taken.push_back(id);
        }
        done = true;
    });
    std::vector<int> arrived;
    int positions = 0;
    auto drain = [&] {
        queue.Drain([&](int id) {
            if (id == ProcessorMessageQueue::kPositionChanged)
                ++positions;
            else
                arrived.push_back(id);
        });
    };
    while (!done) drain();
    sender.join();
    drain();
    EXPECT_EQ(arrived, taken);
    EXPECT_GT(positions, 0);
    EXPECT_EQ(queue.GetNumWaiting(), 0);
}

}  // namespace cantelo
