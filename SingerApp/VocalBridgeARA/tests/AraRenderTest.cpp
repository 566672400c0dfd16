#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>

#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// A bound track's blocks on a stand-in engine the tests shape: fewer samples than asked,
// samples beyond full scale, a frozen render.

namespace cantelo {

using namespace AraHosting;
using namespace SongTrackTesting;

namespace {

constexpr int kRenderBlock = 512;
constexpr double kSampleScale = 1.0 / 32768.0;

// The stand-in engine, delivering at most a number of samples per block, or samples of
// one value.
class ShapedEngine : public FakeSingerEngine {
public:
    int Synthesize(const SynthesisRequest& request, bool async) override {
        const int result = FakeSingerEngine::Synthesize(request, async);
        if (async || result != 0 || request.buffer == nullptr) return result;
        if (constant.load() != 0.0) std::fill(request.buffer->begin(), request.buffer->end(), constant.load());
        const int limit = deliverAtMost.load();
        if (limit >= 0 && request.buffer->size() > static_cast<size_t>(limit))
            request.buffer->resize(static_cast<size_t>(limit));
        return result;
    }
    std::atomic<int> deliverAtMost{-1};
    std::atomic<double> constant{0.0};
};

struct CommandCount : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override { ids.push_back(id); }
    long Count(ProcessorCommandIDs::CommandID id) const { return std::count(ids.begin(), ids.end(), id); }
    std::vector<ProcessorCommandIDs::CommandID> ids;
};

class AraPluginBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        UseStandInVoices();
        const juce::ValueTree voice = MakeVoice("AraBlocks");
        ListInCatalogue(voice);
        const juce::MemoryBlock state = StandInSongState(voice, 30);
        VocalBridgeAraDocumentController::SetEngineFactory([this] {
            auto made = std::make_unique<ShapedEngine>();
            engine = made.get();
            return made;
        });
        // The document reads the catalogue and takes the engine factory as it is made.
        document = std::make_unique<AraDocument>(std::vector<TempoEntry>{{0.0, 0.0}, {2.0, 4.0}}, InProcessFactory());
        processor = BindInProcess(*document, document->AddRegionSequence(), kRenderBlock, head);
        VocalBridgeAraDocumentController::SetEngineFactory({});
        ASSERT_NE(processor, nullptr);
        track = processor->GetRegionSequence();
        ASSERT_NE(track, nullptr);
        track->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
        ASSERT_TRUE(PumpMessagesUntil([this] { return !track->GetSinger().IsVoiceCheckRunning(); }));
        ASSERT_TRUE(track->GetSinger().HasVoiceAndAnalyzer());
        songLength = static_cast<juce::int64>(track->GetSinger().GetLengthInSamples());
        ASSERT_GT(songLength, 100 * kRenderBlock);
        processor->setNonRealtime(false);
        track->AddCommandListener(&log);
    }
    void TearDown() override {
        if (track != nullptr) track->RemoveCommandListener(&log);
        document.reset();
    }
    juce::AudioBuffer<float> Block(juce::int64 position, bool playing) {
        head.MoveTo(playing, position);
        juce::AudioBuffer<float> buffer(2, kRenderBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        track->DeliverAudioThreadNews();
        return buffer;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> voicePool;
    MusicalPlayHead head{kRate};
    std::unique_ptr<AraDocument> document;
    VocalBridgeARAAudioProcessor* processor = nullptr;
    VocalBridgeAraRegionSequence* track = nullptr;
    ShapedEngine* engine = nullptr;
    juce::int64 songLength = 0;
    CommandCount log;
};

}  // namespace

// 512 samples asked and 300 delivered: channel 0 holds the 300 converted and 212 zeros,
// channel 1 the same; "preparing playback" goes out once, again after about a second of
// lagging audio, and is withdrawn when the host stops (the block then holds only the
// key preview, silent with no key held).
TEST_F(AraPluginBlocks, AShortDeliveryIsPaddedAndAnnouncedOncePerSecond) {
    ASSERT_NE(engine, nullptr);
    engine->deliverAtMost = 300;
    const juce::int64 start = 4800;
    const juce::AudioBuffer<float> first = Block(start, true);
    for (int i = 0; i < kRenderBlock; ++i) {
        const float expected =
            i < 300 ? static_cast<float>(FakeSingerEngine::SampleAt(start + i) * kSampleScale) : 0.0f;
        ASSERT_EQ(first.getSample(0, i), expected) << i;
        ASSERT_EQ(first.getSample(1, i), expected) << i;
    }
    EXPECT_EQ(log.Count(ProcessorCommandIDs::PreparingPlayback), 1);
    // 93 more lagging blocks make 47,616 samples, the 94th passes a second's worth.
    juce::int64 position = start;
    for (int b = 0; b < 93; ++b) Block(position += 300, true);
    EXPECT_EQ(log.Count(ProcessorCommandIDs::PreparingPlayback), 1);
    Block(position += 300, true);
    EXPECT_EQ(log.Count(ProcessorCommandIDs::PreparingPlayback), 2);

    EXPECT_EQ(log.Count(ProcessorCommandIDs::PlaybackReady), 0);
    const juce::AudioBuffer<float> stopped = Block(position, false);
    EXPECT_EQ(stopped.getMagnitude(0, kRenderBlock), 0.0f);
    EXPECT_EQ(log.Count(ProcessorCommandIDs::PlaybackReady), 1);
}

TEST_F(AraPluginBlocks, SamplesBeyondFullScaleAreClamped) {
    ASSERT_NE(engine, nullptr);
    for (const double value : {40000.0, -40000.0}) {
        engine->constant = value;
        const juce::AudioBuffer<float> block = Block(9600, true);
        for (int i = 0; i < kRenderBlock; ++i) ASSERT_EQ(block.getSample(0, i), value > 0 ? 1.0f : -1.0f) << value;
    }
}

// A render frozen at 48 kHz stays through a prepare at 48 kHz and is dropped by one at
// 44.1 kHz (command 9).
TEST_F(AraPluginBlocks, APrepareAtAnotherRateDropsTheFrozenRender) {
    Singer& singer = track->GetSinger();
    ASSERT_TRUE(singer.Freeze());
    ASSERT_TRUE(PumpMessagesUntil([&singer] { return singer.GetFreezeState() == FreezeState::kFrozen; }));
    log.ids.clear();
    processor->releaseResources();
    processor->prepareToPlay(kRate, kRenderBlock);
    EXPECT_EQ(singer.GetFreezeState(), FreezeState::kFrozen);
    EXPECT_EQ(log.Count(ProcessorCommandIDs::TrackUnlocked), 0);
    processor->releaseResources();
    processor->prepareToPlay(44100.0, kRenderBlock);
    EXPECT_EQ(singer.GetFreezeState(), FreezeState::kNotFrozen);
    EXPECT_EQ(log.Count(ProcessorCommandIDs::TrackUnlocked), 1);
}

// A note edit, its undo and redo, and a curve change send each user curve to the
// engine once, at the edit's close.
TEST_F(AraPluginBlocks, AnEditSendsEachCurveOnce) {
    Singer& singer = track->GetSinger();
    const int curves[] = {6, 7, 8, 9, 10, 12};
    for (const int kind : curves) ASSERT_TRUE(singer.ChangeFrameParameters(kind, {0.25, 0.5, 0.75}, 20)) << kind;
    const struct {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"add", [&] { return singer.AddNotes({JapaneseNote(96000, 480, kRa)}); }},
        {"undo", [&] { return singer.GetUndoManager().undo(); }},
        {"redo", [&] { return singer.GetUndoManager().redo(); }},
        {"curve", [&] { return singer.ChangeFrameParameters(7, {0.5}, 40); }},
    };
    for (const auto& c : cases) {
        engine->parameterSets.clear();
        singer.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(c.edit()) << c.name;
        for (const int kind : curves)
            EXPECT_EQ(engine->parameterSets[static_cast<uint64_t>(kind)], 1) << c.name << ", curve " << kind;
    }
}

}  // namespace cantelo
