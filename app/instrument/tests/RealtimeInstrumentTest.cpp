/*
 * Runs the instrument as a host would: one thread calls processBlock for up to 3000 blocks while
 * the test's own thread acts as the message thread, editing, undoing and recording. The two share
 * blockIndex, which tells the message loop when to start and end recordings and when to stop.
 * Allocations and lock waits are measured around processBlock only. The engine's own are
 * subtracted at the end, and what remains must be zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/instrument/SingerPluginProcessor.h"
#include "app/instrument/tests/CountedEngine.h"
#include "app/instrument/tests/MusicalPlayHead.h"
#include "app/processor/tests/AudioThreadCounters.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr double kCountRate = 48000.0;
// 480 samples at 48000 Hz last 10 ms, so 100 blocks make one second.
constexpr int kCountBlock = 480;
constexpr int kCountedBlocks = 3000;  // 30 seconds
// Where the host plays: on, stopped for a second, on again; stopped again at the end,
// which ends the recording running then.
constexpr int kFirstStop = 1000;
constexpr int kPlaysAgain = 1100;
constexpr int kLastStop = 2900;
// Where the message thread starts and ends recordings, by block.
constexpr int kFirstRecording = 1200;
constexpr int kFirstTransfer = 2000;
constexpr int kSecondRecording = 2100;

// Written by the audio thread alone and read after it is joined, so plain fields do without
// atomics.
struct BlockCounts {
    long allocations = 0;
    long lockWaits = 0;
    int blocks = 0;
};

}  // namespace

// 30 seconds of the host playing, stopping, and playing while MIDI comes in and
// recordings start and end, with the message thread editing and undoing throughout:
// the audio thread allocates nothing and waits for no lock in the instrument's code.
// The engine's render is counted apart and reported.
TEST(InstrumentAudioThread, PlaysAndRecordsThroughEditsWithoutAllocatingOrWaiting) {
    juce::MessageManager::getInstance();
    auto owned = std::make_unique<CountedEngine>();
    // Taken before the move: the processor owns the engine afterwards, and its counts are still
    // read through this reference at the end.
    CountedEngine& engine = *owned;
    SingerPluginProcessor processor(std::move(owned));
    Singer& track = *processor.GetSinger();
    processor.GetVoiceCatalogue() = CatalogueOf({TinyVoice()});
    track.GetScore().noteTrack.Add(JapaneseNote(960, 480, kSa), nullptr);
    track.GetScore().noteTrack.Add(JapaneseNote(1440, 480, kKu), nullptr);
    track.GetScore().noteTrack.Add(JapaneseNote(1920, 960, kRa), nullptr);
    MusicalPlayHead head(kCountRate);
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(0, 2, kCountRate, kCountBlock);
    processor.prepareToPlay(kCountRate, kCountBlock);
    ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    ASSERT_TRUE(track.HasVoiceAndAnalyzer());
    const auto songLength = static_cast<juce::int64>(track.GetLengthInSamples());
    // The audio thread takes play positions modulo this length, so it must not be zero.
    ASSERT_GT(songLength, 10 * kCountBlock);

    std::atomic<int> blockIndex{0};
    BlockCounts counts;
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kCountBlock);
        juce::MidiBuffer midi;
        midi.ensureSize(1024);
        for (int b = 0; b < kCountedBlocks; ++b) {
            const bool playing = b < kFirstStop || (b >= kPlaysAgain && b < kLastStop);
            head.MoveTo(playing, (static_cast<juce::int64>(b) * kCountBlock) % songLength);
            midi.clear();
            if (b % 50 == 10) midi.addEvent(juce::MidiMessage::noteOn(1, 60 + b % 12, 0.8f), 100);
            // Ends the note begun twenty blocks earlier, at the same pitch: block 10 starts 60 +
            // 10 = 70, and block 30 ends 60 + (30 - 20) % 12 = 70.
            if (b % 50 == 30) midi.addEvent(juce::MidiMessage::noteOff(1, 60 + (b - 20) % 12), 100);
            buffer.clear();
            {
                // As the host's wrapper: under the processor's callback lock, silent while suspended.
                const juce::ScopedLock hostLock(processor.getCallbackLock());
                // Blocks skipped while suspended are not counted, but blockIndex still advances,
                // so the message loop cannot wait on them for ever.
                if (!processor.isSuspended()) {
                    const long allocations = AudioThreadCounters::Allocations();
                    const long waits = AudioThreadCounters::LockWaits();
                    AudioThreadCounters::CountOnThisThread(true);
                    processor.processBlock(buffer, midi);
                    AudioThreadCounters::CountOnThisThread(false);
                    counts.allocations += AudioThreadCounters::Allocations() - allocations;
                    counts.lockWaits += AudioThreadCounters::LockWaits() - waits;
                    ++counts.blocks;
                }
            }
            blockIndex = b + 1;
            // Far shorter than the 10 ms a block stands for, and slept after the callback lock is
            // released, which gives the message thread a chance to take it.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    bool firstStarted = false, firstEnded = false, secondStarted = false;
    for (int step = 0; blockIndex.load() < kCountedBlocks; ++step) {
        const int b = blockIndex.load();
        // Compared with >= because the message thread sees only some of the block numbers; the
        // flags make each call happen once.
        if (!firstStarted && b >= kFirstRecording) {
            processor.StartMidiRecording(40.0, true, true, false, {});
            firstStarted = true;
        } else if (!firstEnded && b >= kFirstTransfer) {
            processor.TransferRecordedMidi();
            firstEnded = true;
        } else if (!secondStarted && b >= kSecondRecording) {
            processor.StartMidiRecording(40.0, true, true, false, {});
            secondStarted = true;
        }
        switch (step % 4) {
            // step % 8 is 0 or 4 in this case, so the first argument is 3840 or 5760, beyond the
            // three notes added at the start.
            case 0: track.AddNotes({JapaneseNote(3840 + 480 * (step % 8), 480, kSa)}); break;
            case 1: track.DeleteNotes({track.GetScore().noteTrack.GetNumEvents() - 1}); break;
            case 2: track.GetUndoManager().undo(); break;
            default: track.GetUndoManager().redo(); break;
        }
        processor.DeliverAudioThreadNews();
        PumpMessagesFor(5);
    }
    // After the join blockIndex no longer matters and counts can be read without a race.
    audio.join();
    processor.DeliverAudioThreadNews();

    const long engineAllocations = engine.renderAllocations.load();
    const long engineWaits = engine.renderLockWaits.load();
    std::cout << "[ counts ] " << counts.blocks << " blocks processed; the engine's render: " << engineAllocations
              << " allocations, " << engineWaits << " lock waits" << std::endl;
    RecordProperty("engine_render_allocations", static_cast<int>(engineAllocations));
    RecordProperty("engine_render_lock_waits", static_cast<int>(engineWaits));
    // Without this the zeros below could come from a processor that stayed suspended; more than
    // 1500 blocks must really have run.
    EXPECT_GT(counts.blocks, kCountedBlocks / 2);
    EXPECT_EQ(counts.allocations - engineAllocations, 0);
    EXPECT_EQ(counts.lockWaits - engineWaits, 0);
    EXPECT_EQ(processor.GetPluginStatus().GetPlayState(), PluginStatus::kStopped);
}

}  // namespace cantelo
