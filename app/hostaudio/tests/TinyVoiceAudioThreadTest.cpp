#include <gtest/gtest.h>

#include <iostream>
#include <thread>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/processor/tests/AudioThreadCounters.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

// The engine's own synthesis with the tiny voice on the device thread while a loop
// plays live: once the loop has gone round, so that the engine's buffers and the
// timing of the looped notes exist, a block that does not wrap (a seek) and that the
// engine's workers had ready allocates nothing. The graph's first block runs with the
// track muted, so only the synthesis is counted. What the first round, the wrapping
// blocks and the blocks the workers were behind on allocate, and the rare waits for a
// lock the engine's workers hold a moment, are printed for the record.
TEST(TinyVoiceAudioThread, LiveSynthesisAllocatesNothingInSteadyBlocks) {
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

    // Paced as a device would call, until four blocks have wrapped at the loop end and
    // enough blocks were steady. Steady means the engine's workers had the block ready:
    // one the track gave short found them behind the play position (after a seek, or
    // on a busy machine) and is counted apart, so that how fast they run decides
    // only how long the test plays, never what it finds.
    constexpr int kBlocks = 4000;
    constexpr int kWraps = 4;
    constexpr int kSteadyBlocks = 150;
    const auto blockTime = std::chrono::microseconds(static_cast<int>(1.0e6 * kBlock / kRate));
    const SingerProcessor* processor = controller.GetSingerProcessor(0);
    int blocks = 0;
    long made = 0;
    long madeInFirstRound = 0;
    long madeInWrappingBlocks = 0;
    long madeInSteadyBlocks = 0;
    long madeInLaggingBlocks = 0;
    long waitsInSteadyBlocks = 0;
    int steadyBlocks = 0;
    int laggingBlocks = 0;
    float peak = 0.0f;
    const long waitsBefore = AudioThreadCounters::LockWaits();
    std::thread device([&] {
        for (; blocks < kBlocks && (controller.GetLoopWrapCount() < kWraps || steadyBlocks < kSteadyBlocks);
             ++blocks) {
            buffer.clear();
            const juce::int64 wraps = controller.GetLoopWrapCount();
            const long before = AudioThreadCounters::Allocations();
            const long waitsBeforeBlock = AudioThreadCounters::LockWaits();
            AudioThreadCounters::CountOnThisThread(true);
            controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kBlock));
            AudioThreadCounters::CountOnThisThread(false);
            const long allocations = AudioThreadCounters::Allocations() - before;
            const bool shortBlock = processor->GetLastRenderedSampleCount() != kBlock;
            made += allocations;
            if (controller.GetLoopWrapCount() != wraps) {
                madeInWrappingBlocks += allocations;
            } else if (wraps == 0) {
                madeInFirstRound += allocations;
            } else if (shortBlock) {
                madeInLaggingBlocks += allocations;
                ++laggingBlocks;
            } else {
                madeInSteadyBlocks += allocations;
                waitsInSteadyBlocks += AudioThreadCounters::LockWaits() - waitsBeforeBlock;
                ++steadyBlocks;
            }
            peak = std::max(peak, buffer.getMagnitude(0, 0, kBlock));
            std::this_thread::sleep_for(blockTime);
        }
    });
    device.join();
    const long waits = AudioThreadCounters::LockWaits() - waitsBefore;
    std::cout << "tiny voice, live: " << made << " allocations over " << blocks << " blocks of " << kBlock
              << " samples (" << madeInFirstRound << " in the first round, " << madeInWrappingBlocks << " in the "
              << controller.GetLoopWrapCount() << " blocks with a loop wrap, " << madeInSteadyBlocks << " in the "
              << steadyBlocks << " steady blocks, " << madeInLaggingBlocks << " in the " << laggingBlocks
              << " blocks behind the engine's workers), " << waits << " lock waits ("
              << waitsInSteadyBlocks << " in steady blocks)\n";
    RecordProperty("first_round_allocations", static_cast<int>(madeInFirstRound));
    RecordProperty("wrapping_block_allocations", static_cast<int>(madeInWrappingBlocks));
    RecordProperty("lagging_blocks", laggingBlocks);
    RecordProperty("lagging_block_allocations", static_cast<int>(madeInLaggingBlocks));
    RecordProperty("steady_block_lock_waits", static_cast<int>(waitsInSteadyBlocks));
    EXPECT_GE(controller.GetLoopWrapCount(), kWraps);
    EXPECT_GE(steadyBlocks, kSteadyBlocks);
    EXPECT_EQ(madeInSteadyBlocks, 0);
    EXPECT_GT(peak, 0.0f);
}

}  // namespace cantelo
