#include <gtest/gtest.h>

#include <algorithm>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"
#include "app/common/ScoreIds.h"

using namespace AraHosting;

namespace {

const std::vector<TempoEntry> kHostTempo = {{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}};

class AraPluginInHost : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// The songs from the start to the end of the longest in blocks of the host's size, the
// instances playing each block in turn: channel 0 of each, or nothing when a stereo
// instance's channel 1 differs from its channel 0.
std::vector<std::vector<float>> PlayThrough(const std::vector<BoundInstance*>& instances, size_t length,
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
    size_t differing = played.size() > expected.size() ? played.size() - expected.size() : 0;
    for (size_t i = 0; i < std::min(played.size(), expected.size()); ++i)
        differing += played[i] != expected[i] ? 1 : 0;
    return differing + (expected.size() > played.size() ? expected.size() - played.size() : 0);
}

juce::ValueTree TreeOf(const juce::MemoryBlock& state) {
    return juce::ValueTree::readFromData(state.getData(), state.getSize());
}

// The tempo marks of a state's song as (tick, bpm) pairs.
std::vector<std::pair<int, double>> TempoMarksOf(const juce::MemoryBlock& state) {
    std::vector<std::pair<int, double>> marks;
    const juce::ValueTree song = TreeOf(state).getChildWithName("Song");
    for (const auto& track : song)
        for (const auto& event : track)
            if (event.hasType(ScoreIds::Sound))
                marks.emplace_back(static_cast<int>(event[ScoreIds::Clock]), static_cast<double>(event[ScoreIds::Tempo]));
    return marks;
}

juce::MemoryBlock WithTempoSync(const juce::MemoryBlock& state, bool on) {
    juce::ValueTree tree = TreeOf(state);
    tree.setProperty("TempoSync", on, nullptr);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out(bytes, false);
    tree.writeToStream(out);
    out.flush();
    return bytes;
}

}  // namespace

TEST_F(AraPluginInHost, TheBundleHoldsOneEffectWithStereoInAndOut) {
    const std::vector<juce::PluginDescription> found = ScanBundle();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().name, "Cantelo Song ARA Plugin");
    EXPECT_EQ(found.front().manufacturerName, "Nadirwave");
    EXPECT_FALSE(found.front().isInstrument);
    EXPECT_EQ(found.front().numInputChannels, 2);
    EXPECT_EQ(found.front().numOutputChannels, 2);
}

// One musical context, two region sequences and two instances, each bound as playback
// and editor renderer of one sequence's region: as the play head moves, each instance
// sings its own sequence's song, the track's own render scaled and clamped.
TEST_F(AraPluginInHost, EachBoundInstanceSingsItsOwnSequence) {
    ReferenceSong first(0);
    ReferenceSong second(1);
    ASSERT_TRUE(first.loaded && second.loaded);
    const std::vector<float> expectedFirst = first.Render();
    const std::vector<float> expectedSecond = second.Render();
    ASSERT_GT(Energy(expectedFirst), 0.0f);
    ASSERT_GT(Energy(expectedSecond), 0.0f);
    ASSERT_NE(expectedFirst, expectedSecond);

    constexpr int kBlock = 480;
    AraDocument document(kHostTempo);
    ASSERT_TRUE(document.IsValid());
    const int sequenceA = document.AddRegionSequence();
    const int sequenceB = document.AddRegionSequence();
    BoundInstance* a = document.BindInstance(sequenceA, kBlock);
    BoundInstance* b = document.BindInstance(sequenceB, kBlock);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetState(first.State());
    b->SetState(second.State());

    const size_t length = std::max(expectedFirst.size(), expectedSecond.size());
    const auto played = PlayThrough({a, b}, length, kBlock);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(Differences({played[0].begin(), played[0].begin() + static_cast<long>(expectedFirst.size())},
                          expectedFirst),
              0u);
    EXPECT_EQ(Differences({played[1].begin(), played[1].begin() + static_cast<long>(expectedSecond.size())},
                          expectedSecond),
              0u);
}

// A track follows the host's tempo map while tempo sync is on: a content change of the
// musical context puts the host's tempo marks in place of the song's (tick 0 at 120 BPM
// and tick 3840 at 60 BPM for entries at 0 s, 2 s and 3 s), and later entries replace
// them again; a track with tempo sync off keeps its own.
TEST_F(AraPluginInHost, TheSongFollowsTheHostTempoMapWhileTempoSyncIsOn) {
    ReferenceSong song(0);
    ASSERT_TRUE(song.loaded);
    song.track->GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, 100.0), nullptr);
    song.track->GetTempoTrack().Remove(1, nullptr);
    const std::vector<std::pair<int, double>> ownMarks = {{0, 100.0}};
    AraDocument document({{0.0, 0.0}, {1.0, 2.0}});
    ASSERT_TRUE(document.IsValid());
    BoundInstance* synced = document.BindInstance(document.AddRegionSequence(), 480);
    BoundInstance* unsynced = document.BindInstance(document.AddRegionSequence(), 480);
    ASSERT_NE(synced, nullptr);
    ASSERT_NE(unsynced, nullptr);
    synced->SetState(WithTempoSync(song.State(), true));
    unsynced->SetState(WithTempoSync(song.State(), false));
    // A loaded state keeps its song's tempo until the host's tempo map next changes.
    EXPECT_EQ(TempoMarksOf(synced->State()), ownMarks);
    EXPECT_TRUE(static_cast<bool>(TreeOf(synced->State())["TempoSync"]));
    EXPECT_FALSE(static_cast<bool>(TreeOf(unsynced->State())["TempoSync"]));

    document.SetTempo(kHostTempo);
    EXPECT_EQ(TempoMarksOf(synced->State()), (std::vector<std::pair<int, double>>{{0, 120.0}, {3840, 60.0}}));
    EXPECT_EQ(TempoMarksOf(unsynced->State()), ownMarks);

    document.SetTempo({{0.0, 0.0}, {1.0, 1.5}, {2.0, 2.5}});
    EXPECT_EQ(TempoMarksOf(synced->State()), (std::vector<std::pair<int, double>>{{0, 90.0}, {1440, 60.0}}));
    EXPECT_EQ(TempoMarksOf(unsynced->State()), ownMarks);
}
