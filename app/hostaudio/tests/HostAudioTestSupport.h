#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/common/TickTime.h"
#include "app/document/Score.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/PlainAudioProcessor.h"
#include "app/processor/SingerProcessor.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

// The controller as the host's main component holds it, with blocks processed by
// hand as the audio device would.
namespace HostAudioTesting {

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr float kSongScale = 0.000030517578125f;  // 16-bit full scale to float

// The owner component: keeps the command messages posted to it.
struct RecordingOwner : juce::Component {
    void handleCommandMessage(int id) override { commands.push_back(id); }
    std::vector<int> commands;
};

struct RecordingPlayListener : AudioController::PlayControlListener {
    void PlayPositionChanged(double seconds) override { positions.push_back(seconds); }
    void LoopStateChanged(bool on) override { loops.push_back(on); }
    void PlayStateChanged(bool playing) override { plays.push_back(playing); }
    void MetronomeStateChanged(bool on) override { metronomes.push_back(on); }
    std::vector<double> positions;
    std::vector<bool> loops, plays, metronomes;
};

// A track node that plays a constant on both channels.
class ConstantSource : public PlainAudioProcessor {
public:
    explicit ConstantSource(float value)
        : PlainAudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
          level(value) {}
    const juce::String getName() const override { return "ConstantSource"; }
    void prepareToPlay(double, int) override {}
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), level, buffer.getNumSamples());
    }
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

private:
    float level;
};

struct HostEngine {
    HostEngine() { juce::MessageManager::getInstance(); }

    // Appends a track with its post node and wires it, as adding a track does.
    int AddTrack(std::unique_ptr<juce::AudioProcessor> processor, const TrackInfo& info = {}) {
        auto& graph = controller.GetGraph();
        const int index = controller.GetTrackCount();
        auto node = graph.addNode(std::move(processor));
        auto post = graph.addNode(AudioController::CreatePostProcessor(info));
        controller.InsertTrackNode(index, node);
        controller.InsertPostNode(index, post);
        controller.InsertTrackInfo(index, info);
        controller.ConnectTrackToOutput(index, false);
        return index;
    }

    // A song track on the stand-in engine singing the given notes over the host's marks.
    int AddStandInSongTrack(const std::vector<juce::ValueTree>& notes, const TrackInfo& info = {}) {
        auto singer = std::make_unique<Singer>(1, &controller.GetUndoManager(), &controller.GetTempoTrack(),
                                               &controller.GetTimeSignatureTrack(), &controller.GetKeyTrack(),
                                               std::make_unique<FakeSingerEngine>());
        // The voice pool lives while a track holds it: the stand-in loader goes to this track's.
        SongTrackTesting::UseStandInVoices();
        auto* engine = static_cast<FakeSingerEngine*>(&singer->GetEngine());
        engine->score = &singer->GetScore();
        for (const auto& note : notes) singer->GetScore().noteTrack.Add(note, nullptr);
        EXPECT_TRUE(singer->SetVoice(SongTrackTesting::MakeVoice("Host")));
        juce::ValueTree state;
        auto processor = controller.CreatePluginInstance(ITrackControl::SongTrack, singer, state);
        const int index = AddTrack(std::move(processor), info);
        EXPECT_TRUE(SongTrackTesting::PumpMessagesUntil(
            [&] { return !controller.GetSingerProcessor(index)->GetSinger()->IsVoiceCheckRunning(); }));
        return index;
    }

    // One device block at the play head; the caller's buffer is cleared first.
    juce::AudioBuffer<float> Block(int length = kBlock) {
        juce::AudioBuffer<float> buffer(2, length);
        buffer.clear();
        controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, length));
        return buffer;
    }

    std::unique_ptr<SentryWrapper> reporter;
    VoiceCatalogue catalogue;
    RecordingOwner owner;
    AudioController controller{reporter, catalogue, owner};
};

// A song track's saved state whose song is replaced by one note further in than any
// tempo lets a track hold.
inline juce::ValueTree WithSongTooLongToHold(const juce::ValueTree& state) {
    Score song(nullptr, nullptr, nullptr);
    EXPECT_TRUE(song.noteTrack.Add(
        SongTrackTesting::JapaneseNote(TickTime::kTicksPerQuarterNote * 40000, 480, SongTrackTesting::kSa), nullptr));
    juce::ValueTree copy = state.createCopy();
    copy.removeChild(copy.getChildWithName(ScoreIds::Song), nullptr);
    copy.appendChild(song.CreateSongTree(), nullptr);
    return copy;
}

}  // namespace HostAudioTesting

}  // namespace cantelo
