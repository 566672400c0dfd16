#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

constexpr int kBlocks = 1500;
constexpr int kWraps = 10;
// The wraps need the message thread's edits, which a loaded machine slows down: the
// device keeps going for as many of its steps as the wraps may take, not for a time.
constexpr int kMaxSteps = 20000;

struct CountingPlayListener : AudioController::PlayControlListener {
    void PlayPositionChanged(double) override { ++positions; }
    void LoopStateChanged(bool) override { ++others; }
    void PlayStateChanged(bool) override { ++others; }
    void MetronomeStateChanged(bool) override { ++others; }
    std::atomic<long> positions{0};
    std::atomic<long> others{0};
};

}  // namespace

// Blocks on a device thread while the message thread drives the transport with its
// loop and the tracks' solo, mute, volume and pan, with the song tracks singing.
TEST(SingingTracksThread, TheTransportAndTrackChangesRaceNoBlock) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 3840, kSa)});
    engine.AddStandInSongTrack({JapaneseNote(960, 3840, kKu)});
    engine.AddTrack(std::make_unique<ConstantSource>(0.1f));
    CountingPlayListener listener;
    controller.AddPlayControlListener(&listener);

    const SingerProcessor* songs[] = {controller.GetSingerProcessor(0), controller.GetSingerProcessor(1)};
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::atomic<int> singingBlocks{0};
    std::atomic<int> step{0};
    std::thread device([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        // Until the loop has wrapped inside blocks and at their start a few times too.
        for (int b = 0; b < kBlocks || (controller.GetLoopWrapCount() < kWraps && step.load() < kMaxSteps); ++b) {
            buffer.clear();
            controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
            ++blocks;
            for (const SingerProcessor* song : songs)
                if (song->GetLastRenderedSampleCount() > 0 || song->GetLastRenderedSampleCountAfterWrap() > 0) {
                    ++singingBlocks;
                    break;
                }
            std::this_thread::yield();
        }
        done = true;
    });
    while (!done.load()) {
        const int track = step % 3;
        const int round = step / 10;
        const double loopEnd = 1.0 + (round % 3) * 0.1;
        switch (step.fetch_add(1) % 10) {
            case 0: controller.TransportPlay(true, true); break;
            case 1: controller.SetLoopRange({0.5, loopEnd}); break;
            case 2: controller.TransportLoop(round % 4 != 3, true); break;
            case 3: controller.SetSolo(track, true); break;
            case 4: controller.SetMute(track, step % 3 == 0); break;
            case 5: controller.SetVolume(track, -6.0); break;
            case 6: controller.SetPan(track, 0.5); break;
            case 7: controller.SetSolo(track, false); break;
            // Every other round just before the loop end, so that the next block wraps.
            case 8: controller.SetPlayPosition(round % 2 == 0 ? loopEnd - 0.005 : (round % 7) * 0.2); break;
            case 9: controller.TransportPlay(round % 5 != 4, true); break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    device.join();
    controller.RemovePlayControlListener(&listener);
    EXPECT_GE(blocks.load(), kBlocks);
    EXPECT_GE(controller.GetLoopWrapCount(), kWraps);
    EXPECT_GT(singingBlocks.load(), 0);
    EXPECT_GT(listener.positions.load(), 0);
}

}  // namespace cantelo
