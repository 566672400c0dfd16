/*
 * Sends ids to the song editor from a worker thread and checks that doing so neither allocates
 * memory nor waits for a lock there.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/processor/tests/AudioThreadCounters.h"

namespace cantelo {

TEST(ProcessorMessagesRealtime, TenThousandIdsFromAWorkerThreadAllocateNothing) {
    SongEditorWindow window(MakeStandInSongTrack());
    // One message through the loop first, as playback has before: the system queue has
    // its room then.
    window.Editor().CommandRecieved(ProcessorCommandIDs::PositionChanged);
    window.Pump(60);
    // Starting at -1 makes the checks fail if the worker never stores its counts.
    long allocations = -1;
    long waits = -1;
    std::thread worker([&] {
        AudioThreadCounters::CountOnThisThread(true);
        // Every hundredth id is a play state change, which splits the position changes into runs
        // of 99.
        for (int i = 0; i < 10000; ++i)
            window.Editor().CommandRecieved(i % 100 == 99 ? ProcessorCommandIDs::PlayStateChanged
                                                          : ProcessorCommandIDs::PositionChanged);
        AudioThreadCounters::CountOnThisThread(false);
        allocations = AudioThreadCounters::Allocations();
        waits = AudioThreadCounters::LockWaits();
    });
    worker.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(waits, 0);
    window.Pump(60);
}

}  // namespace cantelo
