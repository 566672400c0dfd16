#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "app/instrument/SingerPluginProcessor.h"
#include "app/instrument/tests/MusicalPlayHead.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/songtrack/tests/SerialisedEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr double kThreadRate = 48000.0;
constexpr int kThreadBlock = 480;
// The message thread's run is counted in requests, not in time, so that a loaded
// machine makes it longer rather than thinner; the requests go on, up to a bound,
// until the audio thread has played enough blocks between them.
constexpr int kRequests = 800;
constexpr int kMostRequests = 40 * kRequests;
constexpr int kPlayedBlocks = 100;

}  // namespace

// The host's audio thread plays and records (MIDI in every few blocks, the transport
// stopping now and then) while the message thread edits, undoes, starts and ends
// recordings, and takes and gives the host's state: run here and under ThreadSanitizer.
TEST(InstrumentThreads, PlayingAndRecordingMeetEditsUndoAndStateRequests) {
    // This thread is the message thread; JUCE shuts down (its timer thread included)
    // before the program's statics go.
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    auto owned = std::make_unique<SerialisedEngine>();
    SerialisedEngine* engine = owned.get();
    SingerPluginProcessor processor(std::move(owned));
    Singer& track = *processor.GetSinger();
    engine->engine->score = &track.GetScore();
    UseStandInVoices();  // while the track holds the pool
    processor.GetVoiceCatalogue() = CatalogueOf({MakeVoice("Threads")});
    for (int k = 0; k < 8; ++k) track.GetScore().noteTrack.Add(JapaneseNote(480 * (k + 1), 480, kSa), nullptr);
    MusicalPlayHead head(kThreadRate);
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(0, 2, kThreadRate, kThreadBlock);
    processor.prepareToPlay(kThreadRate, kThreadBlock);
    ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    ASSERT_TRUE(track.HasVoiceAndAnalyzer());
    juce::MemoryBlock firstState;
    processor.getStateInformation(firstState);

    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kThreadBlock);
        juce::MidiBuffer midi;
        for (int b = 0; !done.load(); ++b) {
            head.MoveTo(b % 400 < 350, static_cast<juce::int64>(b % 400) * kThreadBlock);
            midi.clear();
            if (b % 20 == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60 + b % 7, 0.8f), 10);
            if (b % 20 == 10) midi.addEvent(juce::MidiMessage::noteOff(1, 60 + (b - 10) % 7), 10);
            // As the host's wrapper: under the processor's callback lock, silent while suspended.
            const juce::ScopedLock hostLock(processor.getCallbackLock());
            buffer.clear();
            if (processor.isSuspended()) continue;
            if (b % 97 == 0)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            ++blocks;
        }
    });

    juce::Random random(5);
    int requests = 0;
    while (requests < kRequests || (blocks.load() < kPlayedBlocks && requests < kMostRequests)) {
        const int notes = track.GetScore().noteTrack.GetNumEvents();
        switch (random.nextInt(9)) {
            case 0: track.AddNotes({JapaneseNote(480 * random.nextInt(16), 480, kKu)}); break;
            case 1: if (notes > 2) track.DeleteNotes({random.nextInt(notes)}); break;
            case 2:
                if (random.nextBool())
                    track.GetUndoManager().undo();
                else
                    track.GetUndoManager().redo();
                break;
            case 3: processor.StartMidiRecording(40.0, random.nextBool(), true, false, {}); break;
            case 4: processor.TransferRecordedMidi(); break;
            case 5: {
                juce::MemoryBlock state;
                processor.getStateInformation(state);
                break;
            }
            case 6: processor.setStateInformation(firstState.getData(), static_cast<int>(firstState.getSize())); break;
            case 7: processor.GetPluginStatus().GetPosition(); break;
            default: processor.DeliverAudioThreadNews(); break;
        }
        PumpMessagesFor(1);
        ++requests;
    }
    done.store(true);
    audio.join();
    processor.DeliverAudioThreadNews();

    EXPECT_GE(blocks.load(), kPlayedBlocks);
}

// Without an editor a plug-in's messages run on a thread of their own, so the host's
// thread loads states and renders offline while the message thread hears the voice
// checks and the timer runs: no offline block rendered after a load may fall silent
// inside the song. Run here and under ThreadSanitizer.
TEST(InstrumentThreads, OfflineRendersRightAfterStateLoadsOnTheHostsThreadSingTheSong) {
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    auto owned = std::make_unique<SerialisedEngine>();
    SerialisedEngine* engine = owned.get();
    SingerPluginProcessor processor(std::move(owned));
    Singer& track = *processor.GetSinger();
    engine->engine->score = &track.GetScore();
    UseStandInVoices();
    processor.GetVoiceCatalogue() = CatalogueOf({MakeVoice("OfflineThreads")});
    for (int k = 0; k < 8; ++k) track.GetScore().noteTrack.Add(JapaneseNote(480 * (k + 1), 480, kSa), nullptr);
    MusicalPlayHead head(kThreadRate);
    processor.setPlayHead(&head);
    processor.setNonRealtime(true);
    processor.setPlayConfigDetails(0, 2, kThreadRate, kThreadBlock);
    processor.prepareToPlay(kThreadRate, kThreadBlock);
    ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    const auto songEnd = static_cast<juce::int64>(track.GetLengthInSamples());
    ASSERT_GT(songEnd, 20 * kThreadBlock);

    std::atomic<bool> done{false};
    std::atomic<int> loads{0};
    std::atomic<int> silentBlocks{0};
    std::thread host([&] {
        juce::AudioBuffer<float> buffer(2, kThreadBlock);
        juce::MidiBuffer midi;
        for (int load = 0; load < 40; ++load) {
            // Each load a state that differs from the one held, so it is applied.
            processor.setStateInformation(nullptr, 0);
            juce::ValueTree changed = juce::ValueTree::readFromData(state.getData(), state.getSize());
            changed.setProperty("Load", load, nullptr);
            juce::MemoryOutputStream out;
            changed.writeToStream(out);
            processor.setStateInformation(out.getData(), static_cast<int>(out.getDataSize()));
            ++loads;
            for (juce::int64 position = 0; position < 20 * kThreadBlock; position += kThreadBlock) {
                head.MoveTo(true, position);
                const juce::ScopedLock hostLock(processor.getCallbackLock());
                buffer.clear();
                if (processor.isSuspended()) continue;
                processor.processBlock(buffer, midi);
                if (buffer.getMagnitude(0, 0, kThreadBlock) == 0.0f) ++silentBlocks;
            }
        }
        done.store(true);
    });
    while (!done.load()) PumpMessagesFor(1);
    host.join();
    PumpMessagesFor(50);

    EXPECT_EQ(loads.load(), 40);
    EXPECT_EQ(silentBlocks.load(), 0);
}

// A host may call the state and prepare operations from a worker thread while its
// message thread, which is the plug-in's too once the host's run loop is attached,
// waits for that call: each call finishes without the message thread running.
TEST(InstrumentThreads, HostCallsFromAnotherThreadFinishWhileTheMessageThreadWaitsForThem) {
    const juce::ScopedJuceInitialiser_GUI juceRunning;
    auto owned = std::make_unique<SerialisedEngine>();
    SerialisedEngine* engine = owned.get();
    SingerPluginProcessor processor(std::move(owned));
    Singer& track = *processor.GetSinger();
    engine->engine->score = &track.GetScore();
    UseStandInVoices();
    processor.GetVoiceCatalogue() = CatalogueOf({MakeVoice("WaitingHost")});
    track.GetScore().noteTrack.Add(JapaneseNote(480, 480, kSa), nullptr);
    processor.setPlayConfigDetails(0, 2, kThreadRate, kThreadBlock);
    processor.prepareToPlay(kThreadRate, kThreadBlock);
    ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    juce::MemoryBlock state;
    processor.getStateInformation(state);
    juce::ValueTree changed = juce::ValueTree::readFromData(state.getData(), state.getSize());
    changed.setProperty("Load", 1, nullptr);
    juce::MemoryOutputStream changedState;
    changed.writeToStream(changedState);

    const struct {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"setStateInformation",
         [&] { processor.setStateInformation(changedState.getData(), static_cast<int>(changedState.getDataSize())); }},
        {"getStateInformation",
         [&] {
             juce::MemoryBlock saved;
             processor.getStateInformation(saved);
         }},
        {"prepareToPlay", [&] { processor.prepareToPlay(kThreadRate / 2, kThreadBlock); }},
    };
    for (const auto& call : calls) {
        juce::WaitableEvent finished;
        std::thread host([&] {
            call.run();
            finished.signal();
        });
        // This thread stands for the host's message thread, blocked until the call
        // returns; a call that waits for it instead is let go afterwards.
        const bool finishedAlone = finished.wait(20000);
        if (!finishedAlone) PumpMessagesUntil([&finished] { return finished.wait(0); });
        host.join();
        EXPECT_TRUE(finishedAlone) << call.call;
    }
    PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); });
    EXPECT_TRUE(track.HasVoiceAndAnalyzer());
}

}  // namespace cantelo
