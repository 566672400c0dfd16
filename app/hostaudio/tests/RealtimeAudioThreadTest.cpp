#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <thread>

#include "app/hostaudio/tests/AudioTracksRig.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/processor/tests/AudioThreadCounters.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

constexpr int kStressBlocks = 6000;

struct QuietListener : AudioController::PlayControlListener {
    void PlayPositionChanged(double) override { ++positions; }
    void LoopStateChanged(bool) override {}
    void PlayStateChanged(bool) override {}
    void MetronomeStateChanged(bool) override {}
    std::atomic<long> positions{0};
};

// Hears on the device thread when a song track's processor follows the transport
// into playing or out of it (a start sends the track's curves to its engine again).
struct TrackPlayStarts : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override {
        if (id == ProcessorCommandIDs::PlayStateChanged) ++changes;
    }
    std::atomic<long> changes{0};
};

// What the device thread saw over the stress.
struct DeviceCounts {
    long blocks = 0;
    long allocations = 0;
    long allocationsInWrappingBlocks = 0;
    long lockWaits = 0;
};

// The graph's first block after it was prepared sizes its output buffer to the
// block's channels; the device's first callback pays for that, not counted here.
void FirstBlock(AudioController& controller) {
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
}

}  // namespace

// The host's own path (graph, post nodes, metronome, play head, transport) under
// every transport and track change the message thread makes while blocks run, loop
// wraps inside blocks included: the song tracks are muted, so they neither sing nor
// follow the transport into playing.
TEST(AudioThread, TheHostsPathNeitherWaitsNorAllocatesWhileTheTransportAndTracksChange) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    controller.SetMetronome(true, false);
    engine.AddStandInSongTrack({JapaneseNote(0, 3840, kSa)});
    engine.AddStandInSongTrack({JapaneseNote(960, 3840, kSa)});
    engine.AddTrack(std::make_unique<ConstantSource>(0.1f));
    engine.AddTrack(std::make_unique<ConstantSource>(0.2f));
    controller.SetMute(0, true);
    controller.SetMute(1, true);
    QuietListener listener;
    controller.AddPlayControlListener(&listener);
    TrackPlayStarts playStates;
    for (int track = 0; track < 2; ++track) controller.GetSingerProcessor(track)->AddCommandListener(&playStates);
    FirstBlock(controller);

    std::atomic<bool> done{false};
    DeviceCounts counts;
    std::thread device([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        const juce::AudioSourceChannelInfo block(&buffer, 0, kBlock);
        const long waitsBefore = AudioThreadCounters::LockWaits();
        juce::int64 wrapsBefore = controller.GetLoopWrapCount();
        for (int b = 0; b < kStressBlocks; ++b) {
            buffer.clear();
            const long allocations = AudioThreadCounters::Allocations();
            AudioThreadCounters::CountOnThisThread(true);
            controller.ProcessBlock(block);
            AudioThreadCounters::CountOnThisThread(false);
            const long made = AudioThreadCounters::Allocations() - allocations;
            const juce::int64 wraps = controller.GetLoopWrapCount();
            counts.allocations += made;
            if (wraps != wrapsBefore) counts.allocationsInWrappingBlocks += made;
            wrapsBefore = wraps;
            ++counts.blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        counts.lockWaits = AudioThreadCounters::LockWaits() - waitsBefore;
        done = true;
    });

    int step = 0;
    while (!done.load()) {
        switch (step++ % 12) {
            case 0: controller.TransportPlay(true, true); break;
            case 1: controller.SetLoopRange({0.25 + (step % 5) * 0.01, 0.5}); break;
            case 2: controller.TransportLoop(true, true); break;
            case 3: controller.SetSolo(2, true); break;
            case 4: controller.SetVolume(3, -12.0 + step % 20); break;
            case 5: controller.SetPan(2, (step % 21) / 10.0 - 1.0); break;
            case 6: controller.SetPlayPosition((step % 13) * 0.1); break;
            case 7: controller.SetSolo(2, false); break;
            case 8: controller.TransportLoop(false, true); break;
            case 9: controller.SetMetronome(step % 2 == 0, true); break;
            case 10: controller.TransportPlay(false, true); break;
            case 11: controller.MovePosition(0.2); break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    device.join();
    controller.RemovePlayControlListener(&listener);
    for (int track = 0; track < 2; ++track) controller.GetSingerProcessor(track)->RemoveCommandListener(&playStates);

    std::cout << "blocks " << counts.blocks << ", skipped for a busy lock " << controller.GetSkippedBlockCount()
              << ", split by a loop wrap " << controller.GetLoopWrapCount() << "; allocations " << counts.allocations
              << " (in wrapping blocks " << counts.allocationsInWrappingBlocks << "), lock waits " << counts.lockWaits
              << "\n";
    EXPECT_EQ(counts.blocks, kStressBlocks);
    EXPECT_GT(listener.positions.load(), 0);
    EXPECT_GT(controller.GetLoopWrapCount(), 0);
    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(playStates.changes.load(), 0);
    EXPECT_EQ(counts.lockWaits, 0);
}

// A singing track's blocks, those that wrap at a loop's end too, allocate nothing
// and wait for no lock on the device thread (the stand-in engine renders without
// allocating, so what is counted is the track's own path). The graph's first block
// runs with the track muted, so only the singing blocks are counted.
TEST(AudioThread, SingingTrackBlocksNeitherAllocateNorWait) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 3840, kSa)});
    controller.SetMute(0, true);
    FirstBlock(controller);
    controller.SetMute(0, false);
    controller.SetLoopRange({0.5, 1.0});
    controller.TransportLoop(true, false);
    controller.TransportPlay(true, false);
    juce::AudioBuffer<float> buffer(2, kBlock);
    constexpr int kBlocks = 200;
    long made = 0;
    long madeInWrappingBlocks = 0;
    long waits = AudioThreadCounters::LockWaits();
    float peak = 0.0f;
    std::thread device([&] {
        for (int b = 0; b < kBlocks; ++b) {
            buffer.clear();
            const juce::int64 wraps = controller.GetLoopWrapCount();
            const long before = AudioThreadCounters::Allocations();
            AudioThreadCounters::CountOnThisThread(true);
            controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
            AudioThreadCounters::CountOnThisThread(false);
            made += AudioThreadCounters::Allocations() - before;
            if (controller.GetLoopWrapCount() != wraps)
                madeInWrappingBlocks += AudioThreadCounters::Allocations() - before;
            peak = std::max(peak, buffer.getMagnitude(0, 0, kBlock));
        }
    });
    device.join();
    waits = AudioThreadCounters::LockWaits() - waits;
    std::cout << "singing track: " << made << " allocations over " << kBlocks << " blocks of " << kBlock << " samples ("
              << madeInWrappingBlocks << " in the " << controller.GetLoopWrapCount() << " blocks with a loop wrap), "
              << waits << " lock waits\n";
    EXPECT_GT(controller.GetLoopWrapCount(), 0);
    EXPECT_GT(peak, 0.0f);  // the track sings
    EXPECT_EQ(made, 0);
    EXPECT_EQ(waits, 0);
}

// Sixteen audio tracks reading their files, and the metronome: steady blocks neither
// allocate nor wait.
TEST(AudioThread, AudioTracksMixWithoutAllocatingOrWaiting) {
    AudioTracksRig rig(16);
    long made = 0;
    long waits = AudioThreadCounters::LockWaits();
    float peak = 0.0f;
    std::thread device([&] {
        rig.Block();  // the graph's first block sizes its buffers
        for (int b = 0; b < 2000; ++b) {
            const long before = AudioThreadCounters::Allocations();
            AudioThreadCounters::CountOnThisThread(true);
            rig.Block();
            AudioThreadCounters::CountOnThisThread(false);
            made += AudioThreadCounters::Allocations() - before;
            peak = std::max(peak, rig.Peak());
        }
    });
    device.join();
    waits = AudioThreadCounters::LockWaits() - waits;
    EXPECT_GT(peak, 1.0f);  // sixteen tracks sound
    EXPECT_EQ(made, 0);
    EXPECT_EQ(waits, 0);
}

}  // namespace cantelo
