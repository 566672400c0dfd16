/*
 * Runs two processors' blocks on a separate audio thread while the main thread edits the first
 * track, and compares counter totals at the end. The engine factory, the document, the bindings
 * and the loaded states come first, and both voice checks must finish before the audio thread
 * starts. From then on the block index tells the editing loop when to stop. The tallies are read
 * once the audio thread is joined, and the engines' own share is subtracted from them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <thread>

#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/instrument/tests/CountedEngine.h"
#include "app/processor/tests/AudioThreadCounters.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace AraHosting;
using namespace SongTrackTesting;

namespace {

constexpr int kRealtimeBlock = 480;
constexpr int kRealtimeBlocks = 2000;  // 20 seconds
// Blocks 900 to 999 run with the host stopped, so both transitions fall inside the run.
constexpr int kHostStops = 900;
constexpr int kHostPlaysAgain = 1000;

}  // namespace

// 20 seconds of the host playing two bound tracks, stopping and playing again, while the
// message thread edits one of them and undoes and redoes the edits: the audio thread
// allocates nothing and waits for no lock in the plug-in's code. The engine's render is
// counted apart and reported.
TEST(AraPluginAudioThread, TwoTracksPlayThroughEditsWithoutAllocatingOrWaiting) {
    juce::ScopedJuceInitialiser_GUI juce;
    ReferenceSong song(0);
    ASSERT_TRUE(song.loaded);
    std::vector<CountedEngine*> engines;
    VocalBridgeAraDocumentController::SetEngineFactory([&engines] {
        auto engine = std::make_unique<CountedEngine>();
        // The raw pointer is kept before ownership passes on, so the engine's counters can be read
        // at the end while the document still lives.
        engines.push_back(engine.get());
        return engine;
    });
    // A deque keeps its elements in place as it grows, so the first play head's reference survives
    // adding the second. Declared before the document, it also outlives it.
    std::deque<MusicalPlayHead> heads;
    AraDocument document({{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}}, InProcessFactory());
    ASSERT_TRUE(document.IsValid());
    std::vector<VocalBridgeARAAudioProcessor*> processors;
    for (int k = 0; k < 2; ++k) {
        auto* processor = BindInProcess(document, document.AddRegionSequence(), kRealtimeBlock, heads.emplace_back(kRate));
        ASSERT_NE(processor, nullptr);
        ASSERT_NE(processor->GetRegionSequence(), nullptr);
        const juce::MemoryBlock state = song.State();
        processor->GetRegionSequence()->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
        processor->setNonRealtime(false);
        processors.push_back(processor);
    }
    // The factory captures a local vector by reference, so it must not stay installed after this
    // test.
    VocalBridgeAraDocumentController::SetEngineFactory({});
    ASSERT_EQ(engines.size(), 2u);
    Singer& edited = processors[0]->GetRegionSequence()->GetSinger();
    for (auto* processor : processors) {
        Singer& track = processor->GetRegionSequence()->GetSinger();
        ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
        ASSERT_TRUE(track.HasVoiceAndAnalyzer());
    }
    const auto songLength = static_cast<juce::int64>(edited.GetLengthInSamples());
    // This also keeps the divisor of the position's wrap-around above zero.
    ASSERT_GT(songLength, 10 * kRealtimeBlock);

    std::atomic<int> blockIndex{0};
    // Plain longs are enough: only the audio thread writes them, and they are read after the join.
    long allocations = 0;
    long lockWaits = 0;
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kRealtimeBlock);
        juce::MidiBuffer midi;
        for (int b = 0; b < kRealtimeBlocks; ++b) {
            const bool playing = b < kHostStops || b >= kHostPlaysAgain;
            for (size_t k = 0; k < processors.size(); ++k) {
                heads[k].MoveTo(playing, (static_cast<juce::int64>(b) * kRealtimeBlock) % songLength);
                buffer.clear();
                const long allocationsBefore = AudioThreadCounters::Allocations();
                const long waitsBefore = AudioThreadCounters::LockWaits();
                // Counting is on only around processBlock, so moving the head and clearing the
                // buffer stay out of the differences.
                AudioThreadCounters::CountOnThisThread(true);
                processors[k]->processBlock(buffer, midi);
                AudioThreadCounters::CountOnThisThread(false);
                allocations += AudioThreadCounters::Allocations() - allocationsBefore;
                lockWaits += AudioThreadCounters::LockWaits() - waitsBefore;
            }
            blockIndex = b + 1;
            // A block lasts 10 ms at 48 kHz; this shorter pause speeds the run up but still lets
            // edits fall between blocks.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    for (int step = 0; blockIndex.load() < kRealtimeBlocks; ++step) {
        switch (step % 4) {
            // This case sees only multiples of four, so step % 8 is 0 or 4 and the note starts at
            // 3840 or 5760.
            case 0: edited.AddNotes({JapaneseNote(3840 + 480 * (step % 8), 480, kSa)}); break;
            case 1: edited.DeleteNotes({edited.GetScore().noteTrack.GetNumEvents() - 1}); break;
            case 2: edited.GetUndoManager().undo(); break;
            default: edited.GetUndoManager().redo(); break;
        }
        for (auto* processor : processors) processor->GetRegionSequence()->DeliverAudioThreadNews();
        PumpMessagesFor(5);
    }
    audio.join();

    long engineAllocations = 0;
    long engineWaits = 0;
    for (auto* engine : engines) {
        engineAllocations += engine->renderAllocations.load();
        engineWaits += engine->renderLockWaits.load();
    }
    std::cout << "[ counts ] the engines' renders: " << engineAllocations << " allocations, " << engineWaits
              << " lock waits" << std::endl;
    // The engines render inside processBlock, so their counts are part of the totals: 12 in all
    // with 12 from the engines leaves 0.
    EXPECT_EQ(allocations - engineAllocations, 0);
    EXPECT_EQ(lockWaits - engineWaits, 0);
}

}  // namespace cantelo
