#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>

#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace AraHosting;
using namespace SongTrackTesting;

namespace {

constexpr int kThreadBlock = 256;
constexpr int kThreadBlocks = 600;
// The audio thread plays on past its blocks, up to a bound, until the message thread
// has gone through its kinds of step twice (stores among them) and a block has sounded,
// however slowly a loaded machine lets either thread go.
constexpr int kStepKinds = 6;
constexpr int kSteps = 2 * kStepKinds;
constexpr int kMostThreadBlocks = 100 * kThreadBlocks;
// Long enough for any of the host calls below on a loaded machine; a call that waits for
// the message thread fails the test after it instead of hanging it.
constexpr int kHostCallTimeoutMs = 20000;

}  // namespace

// Two tracks render on the host's audio thread while the message thread edits one of
// them, undoes and redoes, the host changes its tempo map (both follow it) and stores the
// document archive.
TEST(AraPluginThreads, TwoTracksRenderWhileTheMessageThreadEditsAndTheHostStores) {
    juce::ScopedJuceInitialiser_GUI juce;
    // The voice pool lives as long as someone holds it: held here, the tracks' voices load
    // as stand-ins.
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> voicePool;
    UseStandInVoices();
    const juce::ValueTree voice = MakeVoice("AraThreads");
    ListInCatalogue(voice);
    const juce::MemoryBlock state = StandInSongState(voice, 3);
    VocalBridgeAraDocumentController::SetEngineFactory([] { return std::make_unique<FakeSingerEngine>(); });
    std::deque<MusicalPlayHead> heads;
    AraDocument document({{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}}, InProcessFactory());
    ASSERT_TRUE(document.IsValid());
    std::vector<VocalBridgeARAAudioProcessor*> processors;
    for (int k = 0; k < 2; ++k) {
        auto* processor = BindInProcess(document, document.AddRegionSequence(), kThreadBlock, heads.emplace_back(kRate));
        ASSERT_NE(processor, nullptr);
        ASSERT_NE(processor->GetRegionSequence(), nullptr);
        processor->GetRegionSequence()->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
        processor->setNonRealtime(false);
        processors.push_back(processor);
    }
    VocalBridgeAraDocumentController::SetEngineFactory({});
    Singer& edited = processors[0]->GetRegionSequence()->GetSinger();
    ASSERT_TRUE(PumpMessagesUntil([&edited] { return !edited.IsVoiceCheckRunning(); }));
    ASSERT_TRUE(edited.HasVoiceAndAnalyzer()) << edited.GetVoiceInformation().toXmlString();

    std::atomic<bool> played{false};
    std::atomic<int> steps{0};
    std::atomic<int> soundingBlocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kThreadBlock);
        juce::MidiBuffer midi;
        for (int b = 0;
             b < kThreadBlocks || ((steps.load() < kSteps || soundingBlocks.load() == 0) && b < kMostThreadBlocks);
             ++b) {
            for (size_t k = 0; k < processors.size(); ++k) {
                heads[k].MoveTo(true, (static_cast<juce::int64>(b) * kThreadBlock) % (48000 * 2));
                buffer.clear();
                processors[k]->processBlock(buffer, midi);
                if (buffer.getMagnitude(0, kThreadBlock) > 0.0f) ++soundingBlocks;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        played = true;
    });

    int stores = 0;
    for (int step = 0; !played.load(); step = ++steps) {
        switch (step % kStepKinds) {
            case 0: edited.AddNotes({JapaneseNote(3840 + 480 * (step % 8), 480, kSa)}); break;
            case 1: edited.DeleteNotes({edited.GetScore().noteTrack.GetNumEvents() - 1}); break;
            case 2: EXPECT_TRUE(edited.GetUndoManager().undo()); break;
            case 3: EXPECT_TRUE(edited.GetUndoManager().redo()); break;
            case 4: document.SetTempo({{0.0, 0.0}, {2.0, 4.0 + 0.5 * (step % 3)}, {3.0, 6.0}}); break;
            default: {
                HostArchive archive;
                EXPECT_TRUE(document.Store(archive));
                ++stores;
                break;
            }
        }
        for (auto* processor : processors) processor->GetRegionSequence()->DeliverAudioThreadNews();
        PumpMessagesFor(2);
    }
    audio.join();
    EXPECT_GT(stores, 0);
    EXPECT_GT(soundingBlocks.load(), 0);
}

// A host may call into the plug-in from a worker thread while its message thread, which is
// the plug-in's too once the host's run loop is attached, waits for that call: each call
// finishes without the message thread running.
TEST(AraPluginThreads, HostCallsFromAnotherThreadFinishWhileTheMessageThreadWaitsForThem) {
    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> voicePool;
    UseStandInVoices();
    const juce::ValueTree voice = MakeVoice("WaitingAraHost");
    ListInCatalogue(voice);
    const juce::MemoryBlock state = StandInSongState(voice, 3);
    VocalBridgeAraDocumentController::SetEngineFactory([] { return std::make_unique<FakeSingerEngine>(); });
    MusicalPlayHead head(kRate);
    AraDocument document({{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}}, InProcessFactory());
    ASSERT_TRUE(document.IsValid());
    VocalBridgeARAAudioProcessor* processor = BindInProcess(document, document.AddRegionSequence(), kThreadBlock, head);
    VocalBridgeAraDocumentController::SetEngineFactory({});
    ASSERT_NE(processor, nullptr);
    VocalBridgeAraRegionSequence* sequence = processor->GetRegionSequence();
    ASSERT_NE(sequence, nullptr);
    sequence->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
    Singer& track = sequence->GetSinger();
    ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    ASSERT_TRUE(track.HasVoiceAndAnalyzer());
    juce::MemoryBlock stored;
    sequence->GetStateInformation(stored);
    juce::ValueTree changed = juce::ValueTree::readFromData(stored.getData(), stored.getSize());
    changed.setProperty("Load", 1, nullptr);
    juce::MemoryOutputStream changedState;
    changed.writeToStream(changedState);

    const struct {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"SetStateInformation",
         [&] { sequence->SetStateInformation(changedState.getData(), static_cast<int>(changedState.getDataSize())); }},
        {"GetStateInformation",
         [&] {
             juce::MemoryBlock saved;
             sequence->GetStateInformation(saved);
         }},
        {"prepareToPlay", [&] { processor->prepareToPlay(kRate / 2, kThreadBlock); }},
        {"tempo map change", [&] { document.SetTempo({{0.0, 0.0}, {2.0, 5.0}, {3.0, 6.0}}); }},
        {"tempo sync off and on",
         [&] {
             sequence->SetTempoSync(false);
             sequence->SetTempoSync(true);
         }},
        {"archive store",
         [&] {
             HostArchive archive;
             EXPECT_TRUE(document.Store(archive));
         }},
        {"releaseResources", [&] { processor->releaseResources(); }},
    };
    for (const auto& call : calls) {
        juce::WaitableEvent finished;
        std::thread host([&] {
            call.run();
            finished.signal();
        });
        // This thread stands for the host's message thread, blocked until the call
        // returns; a call that waits for it instead is let go afterwards.
        const bool finishedAlone = finished.wait(kHostCallTimeoutMs);
        if (!finishedAlone) PumpMessagesUntil([&finished] { return finished.wait(0); });
        host.join();
        EXPECT_TRUE(finishedAlone) << call.call;
    }
    PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); });
    EXPECT_TRUE(track.HasVoiceAndAnalyzer());
    EXPECT_TRUE(sequence->IsTempoSync());
}

}  // namespace cantelo
