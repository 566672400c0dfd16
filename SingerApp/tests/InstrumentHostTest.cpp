#include <gtest/gtest.h>

#include <algorithm>

#include "SingerApp/tests/InstrumentHost.h"

namespace cantelo {

using namespace InstrumentHosting;

namespace {

class InstrumentInHost : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// The song from the start to its end in blocks of the host's size, the instances
// playing each block in turn: channel 0 of each, or nothing when a stereo instance's
// channel 1 differs from its channel 0.
std::vector<std::vector<float>> PlayThrough(const std::vector<HostedInstrument*>& instances, size_t length,
                                            int blockSize) {
    std::vector<std::vector<float>> played(instances.size());
    for (juce::int64 position = 0; played.front().size() < length; position += blockSize) {
        for (size_t k = 0; k < instances.size(); ++k) {
            const juce::AudioBuffer<float> block = instances[k]->Play(position, blockSize);
            const int used = static_cast<int>(std::min<size_t>(static_cast<size_t>(blockSize), length - played[k].size()));
            for (int i = 0; i < used; ++i) played[k].push_back(block.getSample(0, i));
            if (instances[k]->channels > 1)
                for (int i = 0; i < blockSize; ++i)
                    if (block.getSample(1, i) != block.getSample(0, i)) return {};
        }
    }
    return played;
}

float Energy(const std::vector<float>& samples) {
    float energy = 0.0f;
    for (float sample : samples) energy += sample * sample;
    return energy;
}

size_t Differences(const std::vector<float>& played, const std::vector<float>& expected) {
    if (played.size() != expected.size()) return std::max(played.size(), expected.size());
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += played[i] != expected[i] ? 1 : 0;
    return differing;
}

}  // namespace

TEST_F(InstrumentInHost, TheBundleHoldsOneInstrumentWithMidiInAndAStereoOutput) {
    const std::vector<juce::PluginDescription> found = ScanBundle();
    ASSERT_EQ(found.size(), 1u);
    const juce::PluginDescription& description = found.front();
    EXPECT_EQ(description.name, "Cantelo Song");
    EXPECT_EQ(description.manufacturerName, "Nadirwave");
    EXPECT_TRUE(description.isInstrument);
    EXPECT_EQ(description.numInputChannels, 0);
    EXPECT_EQ(description.numOutputChannels, 2);

    HostedInstrument hosted(2, 480);
    ASSERT_NE(hosted.instance, nullptr);
    EXPECT_TRUE(hosted.instance->acceptsMidi());
    EXPECT_FALSE(hosted.instance->producesMidi());
    juce::StringArray names;
    for (auto* parameter : hosted.instance->getParameters()) names.add(parameter->getName(64));
    EXPECT_TRUE(names.contains("PluginState")) << names.joinIntoString(", ");
}

// Two instances, one stereo and one mono, each play the song as the host's play head
// moves over it, from the first block after the state was loaded (the host renders
// offline, so nothing waits for the instance's own message thread); each sings the
// track's own render, scaled and clamped, in channel 0, and the stereo one the same in
// channel 1.
TEST_F(InstrumentInHost, TwoInstancesSingTheTracksOwnRenderAtThePlayHead) {
    ReferenceSong song;
    ASSERT_TRUE(song.loaded);
    const std::vector<float> expected = song.Render();
    ASSERT_GT(expected.size(), 48000u);
    ASSERT_GT(Energy(expected), 0.0f);
    const juce::MemoryBlock state = song.State();

    for (const int blockSize : {64, 480, 4096}) {
        HostedInstrument stereo(2, blockSize);
        HostedInstrument mono(1, blockSize);
        ASSERT_NE(stereo.instance, nullptr);
        ASSERT_NE(mono.instance, nullptr);
        for (auto* hosted : {&stereo, &mono}) {
            hosted->SetState(state);
            const auto played = PlayThrough({hosted}, expected.size(), blockSize);
            ASSERT_EQ(played.size(), 1u) << blockSize;
            EXPECT_EQ(Differences(played[0], expected), 0u) << blockSize << " " << hosted->channels;
        }
    }
}

// The host keeps an instance's state in its project and gives it to a new instance:
// same song, same voice, same render; tempo follows no musical context in a plain host.
TEST_F(InstrumentInHost, AStateTheHostKeptBringsSongAndVoiceBack) {
    ReferenceSong song;
    ASSERT_TRUE(song.loaded);
    const std::vector<float> expected = song.Render();
    constexpr int kBlock = 480;

    HostedInstrument first(2, kBlock);
    ASSERT_NE(first.instance, nullptr);
    first.SetState(song.State());
    const juce::MemoryBlock kept = first.State();
    const juce::ValueTree tree = juce::ValueTree::readFromData(kept.getData(), kept.getSize());
    ASSERT_TRUE(tree.hasType("StateInformation"));
    EXPECT_FALSE(static_cast<bool>(tree["TempoSync"]));
    EXPECT_EQ(tree["VersionOfAppFileSaved"].toString(), "1.19.2.0");
    EXPECT_EQ(tree.getChildWithName("VoiceInformation")["VoiceFileName"].toString(), "Tiny.nvv");

    // The instance that kept the state is gone when the project is opened again (its
    // engine's workers no longer share the voice with the new one).
    first.instance.reset();
    HostedInstrument second(2, kBlock);
    ASSERT_NE(second.instance, nullptr);
    second.SetState(kept);
    const auto played = PlayThrough({&second}, expected.size(), kBlock);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(Differences(played[0], expected), 0u);
}

}  // namespace cantelo
