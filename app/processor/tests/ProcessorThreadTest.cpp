#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/common/KeyPreviewVelocity.h"
#include "app/processor/SingerProcessor.h"
#include "app/processor/tests/TestPlayHead.h"
#include "app/songtrack/StagedSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/trackplayer/PreviewVoices.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
// The edits of the transport test: ten rounds of seven kinds, and on, up to a bound,
// until the host's thread has started the transport during one of them, which a
// loaded machine may take a while to let it do.
constexpr int kEditKinds = 7;
constexpr int kEditRounds = 10;
constexpr int kMostEditRounds = 100;

// An editor's listener: once removed it is deleted, so a call after removal would
// touch freed memory (which ThreadSanitizer reports) and counts as a failure here.
struct EditorListener : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID) override {
        if (removed.load()) callsAfterRemoval.fetch_add(1);
        calls.fetch_add(1);
    }
    std::atomic<bool> removed{false};
    std::atomic<int> calls{0};
    static std::atomic<int> callsAfterRemoval;
};
std::atomic<int> EditorListener::callsAfterRemoval{0};

Singer* NewTrackWithVoice(const juce::String& voiceName) {
    juce::MessageManager::getInstance();  // the voice check's verdict comes as a message
    auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    static_cast<FakeSingerEngine&>(singer->GetEngine()).score = &singer->GetScore();
    UseStandInVoices();
    singer->GetScore().noteTrack.Add(JapaneseNote(0, 1920, kSa), nullptr);
    singer->GetScore().noteTrack.Add(JapaneseNote(1920, 1920, kSa), nullptr);
    EXPECT_TRUE(singer->SetVoice(MakeVoice(voiceName)));
    EXPECT_TRUE(singer->SyncScoreToEngine());
    EXPECT_TRUE(PumpMessagesUntil([singer] { return !singer->IsVoiceCheckRunning(); }));
    return singer;
}

}  // namespace

TEST(ProcessorThreads, EditorsClosingDuringPlaybackAreNeverCalledAfterTheyLeft) {
    const VoiceCatalogue catalogue;
    SingerProcessor processor(catalogue, NewTrackWithVoice("ThreadListeners"), juce::ValueTree(), nullptr, nullptr);
    TestPlayHead head{kRate};
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);

    std::atomic<bool> stop{false};
    // The audio thread plays (each block reports its position); another thread sends too.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        juce::int64 position = 0;
        while (!stop.load()) {
            head.Set(true, position);
            processor.processBlock(buffer, midi);
            position = (position + kBlock) % static_cast<juce::int64>(kRate);
        }
    });
    std::thread other([&] {
        while (!stop.load()) processor.SendCommand(ProcessorCommandIDs::SynthesisFailed);
    });

    int heard = 0;
    for (int i = 0; i < 200; ++i) {
        auto editor = std::make_unique<EditorListener>();
        processor.AddCommandListener(editor.get());
        while (editor->calls.load() < 2) std::this_thread::yield();
        processor.RemoveCommandListener(editor.get());
        editor->removed = true;
        heard += editor->calls.load() > 0 ? 1 : 0;
        editor.reset();
    }
    stop = true;
    audio.join();
    other.join();
    EXPECT_EQ(heard, 200);
    EXPECT_EQ(EditorListener::callsAfterRemoval.load(), 0);
}

TEST(ProcessorThreads, TheKeyPreviewAnalysesWhileItsTrackAnalysesItsScore) {
    std::unique_ptr<Singer> track(NewTrackWithVoice("ThreadAnalyser"));
    ASSERT_NE(track->GetSharedAnalyzer(), nullptr);
    // The preview shares the track's analyser and analyses on a thread of its own.
    SingerVoice preview(track->GetSharedVoice(), track->GetSharedAnalyzer(), track->GetVoiceLanguage(),
                        std::make_unique<FakeSingerEngine>());
    preview.setCurrentPlaybackSampleRate(kRate);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int i = 0; !stop.load() || i < 20; ++i) {
            preview.startNote(60 + i % 12, KeyPreviewVelocity(i % 7, false), nullptr, 0);
            for (int block = 0; block < 4; ++block) {
                buffer.clear();
                preview.renderNextBlock(buffer, 0, kBlock);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            preview.stopNote(0.0f, false);
        }
    });
    for (int i = 0; i < 100; ++i) {
        track->GetScore().noteTrack.Add(JapaneseNote(3840 + 480 * i, 480, kSa), nullptr);
        EXPECT_TRUE(track->SyncScoreToEngine());
    }
    stop = true;
    audio.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (preview.GetLengthSamples() <= 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(preview.GetLengthSamples(), 0);
    preview.StopRendering();
    EXPECT_EQ(track->GetScore().noteTrack.GetNumEvents(), 102);
}

// A host's audio thread, as a host runs the processor: each block under the processor's
// callback lock, none while it is suspended. The transport starts and stops at every
// other block, and each start sends the curves to the engine.
class StartingAndStoppingHost {
public:
    explicit StartingAndStoppingHost(SingerProcessor& played) : processor(played) {
        processor.setPlayHead(&head);
        processor.setPlayConfigDetails(0, 2, kRate, kBlock);
        processor.prepareToPlay(kRate, kBlock);
        audio = std::thread([this] { Run(); });
    }
    ~StartingAndStoppingHost() {
        stop = true;
        audio.join();
    }
    std::atomic<int> starts{0};

private:
    void Run() {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        for (juce::int64 block = 0; !stop.load(); ++block) {
            const juce::ScopedLock lock(processor.getCallbackLock());
            if (processor.isSuspended()) continue;
            const bool playing = block % 2 == 0;
            head.Set(playing, (block * kBlock) % static_cast<juce::int64>(kRate));
            processor.processBlock(buffer, midi);
            if (playing) starts.fetch_add(1);
        }
    }

    SingerProcessor& processor;
    TestPlayHead head{kRate};
    std::atomic<bool> stop{false};
    std::thread audio;
};

// A score edit lets the song play on while it is converted and analysed; a start of the
// transport meanwhile reads neither the curves nor the notes and marks the edit changes,
// and leaves the edit's bracket alone (which ThreadSanitizer checks). The edit's close
// sends the curves as they then stand.
TEST(ProcessorThreads, TheTransportStartingDuringAScoreEditLeavesTheEditAlone) {
    const VoiceCatalogue catalogue;
    SingerProcessor processor(catalogue, NewTrackWithVoice("ThreadEditStart"), juce::ValueTree(), nullptr, nullptr);
    Singer& singer = *processor.GetSinger();
    for (const int kind : {6, 7, 8}) ASSERT_TRUE(singer.ChangeFrameParameters(kind, {0.25, 0.5, 0.75}, 20)) << kind;
    const auto& engine = static_cast<const FakeSingerEngine&>(singer.GetEngine());
    int startsDuringEdits = 0;
    {
        StartingAndStoppingHost host(processor);
        for (int i = 0; i < kEditKinds * kEditRounds || (startsDuringEdits == 0 && i < kEditKinds * kMostEditRounds);
             ++i) {
            const int before = host.starts.load();
            switch (i % kEditKinds) {
                case 0: ASSERT_TRUE(singer.AddNotes({JapaneseNote(3840 + 480 * i, 480, kSa)})) << i; break;
                case 1: ASSERT_TRUE(singer.GetUndoManager().undo()) << i; break;
                case 2: ASSERT_TRUE(singer.GetUndoManager().redo()) << i; break;
                case 3: ASSERT_TRUE(singer.ChangeFrameParameters(7, {0.1 * (i % 5), 0.3}, i)) << i; break;
                case 4: ASSERT_TRUE(singer.ChangeNotes({0}, {JapaneseNote(0, 960 + 10 * i, kSa)})) << i; break;
                case 5: ASSERT_TRUE(singer.GetUndoManager().undo()) << i; break;
                default: ASSERT_TRUE(singer.AddMarks({TempoTrack::MakeEvent(1920 + i, 100.0 + i)}, true)) << i; break;
            }
            startsDuringEdits += host.starts.load() - before;
            singer.GetUndoManager().beginNewTransaction();
        }
    }
    EXPECT_GT(startsDuringEdits, 0);
    EXPECT_FALSE(processor.isSuspended());
    for (const int kind : {6, 7, 8}) {
        std::vector<double> kept;
        singer.ReadFrameParameters(kind, kept, false, -1e10, -1e10, false);
        EXPECT_EQ(engine.state.curves.at(static_cast<uint64_t>(kind)), kept) << kind;
    }
}

// Score edits staged into the engine's second state while a host's audio thread plays
// from the first: every block the processor is not suspended for sings a whole block
// (the old song until the swap, the new after), the swap suspends it only for itself,
// and the two threads never touch one stand-in at once (which ThreadSanitizer checks).
TEST(ProcessorThreads, StagedScoreEditsPlayOnUntilTheirSwap) {
    juce::MessageManager::getInstance();
    auto* singer =
        new Singer(1, nullptr, nullptr, nullptr, nullptr,
                   std::make_unique<StagedSingerEngine>([] { return std::make_unique<FakeSingerEngine>(); }));
    static_cast<FakeSingerEngine&>(static_cast<StagedSingerEngine&>(singer->GetEngine()).GetPlaying()).score =
        &singer->GetScore();
    UseStandInVoices();
    singer->GetScore().noteTrack.Add(JapaneseNote(0, 1920, kSa), nullptr);
    singer->GetScore().noteTrack.Add(JapaneseNote(1920, 1920, kSa), nullptr);
    ASSERT_TRUE(singer->SetVoice(MakeVoice("ThreadStaged")));
    ASSERT_TRUE(singer->SyncScoreToEngine());
    const VoiceCatalogue catalogue;
    SingerProcessor processor(catalogue, singer, juce::ValueTree(), nullptr, nullptr);
    ASSERT_TRUE(PumpMessagesUntil([singer] { return !singer->IsVoiceCheckRunning(); }));
    auto& staged = static_cast<StagedSingerEngine&>(singer->GetEngine());
    ASSERT_NE(staged.GetOther(), nullptr);
    for (ISingerEngine* engine : {&staged.GetPlaying(), staged.GetOther()})
        static_cast<FakeSingerEngine*>(engine)->score = &singer->GetScore();
    TestPlayHead head{kRate};
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);

    std::atomic<bool> stop{false};
    std::atomic<int> played{0}, shortBlocks{0}, suspendedBlocks{0};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, kBlock);
        juce::MidiBuffer midi;
        for (juce::int64 block = 0; !stop.load(); ++block) {
            const juce::ScopedLock lock(processor.getCallbackLock());
            if (processor.isSuspended()) {
                suspendedBlocks.fetch_add(1);
                continue;
            }
            head.Set(true, (block * kBlock) % static_cast<juce::int64>(kRate));
            processor.processBlock(buffer, midi);
            played.fetch_add(1);
            if (processor.GetLastRenderedSampleCount() != kBlock) shortBlocks.fetch_add(1);
        }
    });
    int swaps = 0;
    const auto swap = singer->onSwapEngineState;
    singer->onSwapEngineState = [&](const std::function<void()>& inner) {
        ++swaps;
        swap(inner);
    };
    for (int i = 0; i < 40; ++i) {
        singer->GetUndoManager().beginNewTransaction();
        switch (i % 4) {
            case 0: ASSERT_TRUE(singer->AddNotes({JapaneseNote(3840 + 480 * i, 480, kRa)})) << i; break;
            case 1: ASSERT_TRUE(singer->ChangeNotes({0}, {JapaneseNote(0, 960 + 10 * i, kKu)})) << i; break;
            case 2: ASSERT_TRUE(singer->GetUndoManager().undo()) << i; break;
            default: ASSERT_TRUE(singer->GetUndoManager().redo()) << i; break;
        }
    }
    while (played.load() < 100) std::this_thread::yield();
    stop = true;
    audio.join();
    singer->onSwapEngineState = swap;
    EXPECT_EQ(swaps, 40);
    EXPECT_EQ(shortBlocks.load(), 0) << played.load();
    EXPECT_FALSE(processor.isSuspended());
}

// The freeze renders on the engine's thread, which hands the file to the message thread
// and resumes the track from its own side.
TEST(ProcessorThreads, AFrozenTrackPlaysItsFreezeFileAndResumesAfterFreezing) {
    // The render thread posts to the message thread: it exists before that thread starts.
    juce::MessageManager::getInstance();
    const VoiceCatalogue catalogue;
    SingerProcessor processor(catalogue, NewTrackWithVoice("ThreadFreeze"), juce::ValueTree(), nullptr, nullptr);
    TestPlayHead head{kRate};
    processor.setPlayHead(&head);
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    Singer* singer = processor.GetSinger();
    ASSERT_TRUE(singer->Freeze());
    // The render thread resumes the track just after it hands the finished file to the
    // message thread, so either may be seen first; the track is suspended and resumed
    // under the processor's callback lock.
    const auto resumed = [&] {
        const juce::ScopedLock lock(processor.getCallbackLock());
        return !processor.isSuspended();
    };
    ASSERT_TRUE(PumpMessagesUntil([&] { return singer->GetFreezeState() != FreezeState::kFreezing && resumed(); }));
    ASSERT_EQ(singer->GetFreezeState(), FreezeState::kFrozen);
    const auto& engine = static_cast<const FakeSingerEngine&>(singer->GetEngine());
    const int before = engine.renders;

    head.Set(true, kBlock);
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    for (int i = 0; i < kBlock; ++i) {
        const float expected = std::clamp(
            static_cast<float>(FakeSingerEngine::SampleAt(kBlock + i) * 0.000030517578125), -1.0f, 1.0f);
        ASSERT_EQ(buffer.getSample(0, i), expected) << i;
    }
    EXPECT_EQ(engine.renders, before);
    EXPECT_EQ(processor.GetLastRenderedSampleCount(), kBlock);
}

}  // namespace cantelo
