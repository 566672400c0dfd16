#include <gtest/gtest.h>

#include <iostream>
#include <thread>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/processor/tests/AudioThreadCounters.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

using namespace HostAudioTesting;
using namespace SongTrackTesting;

// Not a limit: what the engine's own synthesis with the tiny voice allocates and waits
// for on the device thread while a loop plays live, printed for the record. The
// graph's first block runs with the track muted, so only the synthesis is counted.
TEST(TinyVoiceAudioThread, LiveSynthesisAllocationsAreCountedPerBlock) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    controller.SetMetronome(false, false);
    auto singer = std::make_unique<Singer>(1, &controller.GetUndoManager(), &controller.GetTempoTrack(),
                                           &controller.GetTimeSignatureTrack(), &controller.GetKeyTrack());
    NoteTrack& notes = singer->GetScore().noteTrack;
    notes.Add(JapaneseNote(0, 960, kSa), nullptr);
    notes.Add(JapaneseNote(960, 960, kKu), nullptr);
    notes.Add(JapaneseNote(1920, 1920, kRa), nullptr);
    ASSERT_TRUE(singer->LoadVoice(TinyVoice()));
    juce::ValueTree state;
    engine.AddTrack(controller.CreatePluginInstance(ITrackControl::SongTrack, singer, state));
    Singer* track = controller.GetSingerProcessor(0)->GetSinger();
    ASSERT_TRUE(PumpMessagesUntil([track] { return !track->IsVoiceCheckRunning(); }));
    ASSERT_TRUE(track->HasVoiceAndAnalyzer());

    controller.SetMute(0, true);
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
    controller.SetMute(0, false);
    controller.SetLoopRange({0.5, 1.5});
    controller.TransportLoop(true, false);
    controller.TransportPlay(true, false);

    // Paced as a device would call, so that the engine's own threads keep up, until
    // three blocks have wrapped at the loop end.
    constexpr int kBlocks = 600;
    const auto blockTime = std::chrono::microseconds(static_cast<int>(1.0e6 * kBlock / kRate));
    int blocks = 0;
    long made = 0;
    long madeInWrappingBlocks = 0;
    float peak = 0.0f;
    const long waitsBefore = AudioThreadCounters::LockWaits();
    std::thread device([&] {
        for (; blocks < kBlocks && controller.GetLoopWrapCount() < 3; ++blocks) {
            buffer.clear();
            const juce::int64 wraps = controller.GetLoopWrapCount();
            const long before = AudioThreadCounters::Allocations();
            AudioThreadCounters::CountOnThisThread(true);
            controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
            AudioThreadCounters::CountOnThisThread(false);
            const long allocations = AudioThreadCounters::Allocations() - before;
            made += allocations;
            if (controller.GetLoopWrapCount() != wraps) madeInWrappingBlocks += allocations;
            peak = std::max(peak, buffer.getMagnitude(0, 0, kBlock));
            std::this_thread::sleep_for(blockTime);
        }
    });
    device.join();
    const long waits = AudioThreadCounters::LockWaits() - waitsBefore;
    std::cout << "tiny voice, live: " << made << " allocations over " << blocks << " blocks of " << kBlock
              << " samples (" << madeInWrappingBlocks << " in the " << controller.GetLoopWrapCount()
              << " blocks with a loop wrap), " << waits << " lock waits\n";
    EXPECT_GT(controller.GetLoopWrapCount(), 0);
    EXPECT_GT(peak, 0.0f);
}
