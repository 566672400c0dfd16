/*
 * Exports a project sung by one track to a WAV file and compares it, sample by sample, with what
 * that track renders on its own. SingingProject builds the controller, a singer with two notes and
 * the routing in its constructor, and loaded tells whether the voice is ready. The test writes the
 * file with RenderWavExport, reads it back as floats and then takes StraightThrough as the
 * reference. Both draw on the same singer, so the reference render has to put the synth position
 * back first.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <vector>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostfiles/WavExportRequest.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// A project of one song track singing on the engine's own singer with the tiny voice.
struct SingingProject {
    SingingProject() {
        controller->PrepareToPlay(kBlock, kRate);
        controller->SetMetronome(false, false);
        auto singer = std::make_unique<Singer>(1, &controller->GetUndoManager(), &controller->GetTempoTrack(),
                                               &controller->GetTimeSignatureTrack(), &controller->GetKeyTrack());
        NoteTrack& notes = singer->GetScore().noteTrack;
        // The notes adjoin: the first runs from tick 960 to 960 + 480 = 1440, where the second
        // starts and lasts until 2400.
        notes.Add(JapaneseNote(960, 480, kSa), nullptr);
        notes.Add(JapaneseNote(1440, 960, kRa), nullptr);
        loaded = singer->LoadVoice(TinyVoice());
        juce::ValueTree state;
        auto& graph = controller->GetGraph();
        auto node = graph.addNode(controller->CreatePluginInstance(ITrackControl::SongTrack, singer, state));
        auto post = graph.addNode(AudioController::CreatePostProcessor({}));
        controller->InsertTrackNode(0, node);
        controller->InsertPostNode(0, post);
        controller->InsertTrackInfo(0, {"Singer1"});
        controller->ConnectTrackToOutput(0, false);
        // The voice check finishes through the message loop, so messages are pumped until it ends.
        // If LoadVoice failed, the short circuit skips the wait and loaded stays false.
        loaded = loaded && PumpMessagesUntil([this] { return !Track()->IsVoiceCheckRunning(); }) &&
                 Track()->HasVoiceAndAnalyzer();
    }
    Singer* Track() { return controller->GetSingerProcessor(0)->GetSinger(); }

    // The song in one request, scaled as the track plays it.
    std::vector<float> StraightThrough() {
        std::vector<double> samples;
        bool rendered = false;
        // Without the reset the render at sample 0 would meet a synth position left by the export.
        Track()->ResetSynthPosition();
        const auto length = static_cast<int>(Track()->GetLengthInSamples());
        EXPECT_EQ(Track()->RenderBlock(0, length, kRate, false, samples, &rendered), 0);
        // The samples come as doubles before the song scale. They are scaled and then held to full
        // range, so a scaled 1.2 counts as 1.0.
        std::vector<float> scaled;
        for (double sample : samples)
            scaled.push_back(std::clamp(static_cast<float>(sample) * kSongScale, -1.0f, 1.0f));
        return scaled;
    }

    // The controller's initialiser uses these three members, so they must stay declared before it.
    std::unique_ptr<SentryWrapper> reporter;
    VoiceCatalogue catalogue;
    RecordingOwner owner;
    std::unique_ptr<AudioController> controller = std::make_unique<AudioController>(reporter, catalogue, owner);
    bool loaded = false;
};

}  // namespace

TEST(TinyVoiceExport, TheWrittenSongIsTheTracksOwnRenderThenSilence) {
    juce::MessageManager::getInstance();
    SingingProject project;
    ASSERT_TRUE(project.loaded);
    const double seconds = project.controller->GetTotalLength();
    ASSERT_GT(seconds, 1.0);

    const juce::TemporaryFile temporary(".wav");
    const juce::File& target = temporary.getFile();
    WavExportRender::Settings settings;
    settings.bitsPerSample = 32;
    settings.end = seconds;
    settings.jobs.push_back({target, -1});
    RenderWavExport(project.controller, settings, false);

    ASSERT_TRUE(target.existsAsFile());
    juce::WavAudioFormat format;
    // The reader takes over the released stream, and the true flag has the stream deleted if no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(target.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    juce::AudioBuffer<float> file(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&file, 0, file.getNumSamples(), 0, true, true);

    const std::vector<float> whole = project.StraightThrough();
    ASSERT_GE(file.getNumSamples(), static_cast<int>(whole.size()));
    float energy = 0.0f;
    for (size_t i = 0; i < whole.size(); ++i) {
        const int at = static_cast<int>(i);
        ASSERT_NEAR(file.getSample(0, at), whole[i], 1e-6f) << i;
        ASSERT_NEAR(file.getSample(1, at), whole[i], 1e-6f) << i;
        energy += whole[i] * whole[i];
    }
    // Two silent renders would also match, so the reference must hold some sound.
    EXPECT_GT(energy, 0.0f);
    const int rest = file.getNumSamples() - static_cast<int>(whole.size());
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(file.getMagnitude(channel, static_cast<int>(whole.size()), rest), 0.0f);
    EXPECT_FALSE(project.controller->GetGraph().isNonRealtime());
}

}  // namespace cantelo
