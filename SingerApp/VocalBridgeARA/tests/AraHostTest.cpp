#include <gtest/gtest.h>

#include <algorithm>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"

namespace cantelo {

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

namespace {

juce::MemoryBlock ArchiveBytes(std::int64_t count, const std::vector<juce::MemoryBlock>& records) {
    juce::MemoryOutputStream out;
    out.writeInt64(count);
    for (const auto& record : records) {
        out.writeInt64(static_cast<juce::int64>(record.getSize()));
        out.write(record.getData(), record.getSize());
    }
    return out.getMemoryBlock();
}

HostArchive ArchiveOf(const juce::MemoryBlock& bytes) {
    HostArchive archive;
    const auto* data = static_cast<const char*>(bytes.getData());
    archive.bytes.assign(data, data + bytes.getSize());
    return archive;
}

std::int64_t IntegerAt(const std::vector<char>& bytes, size_t offset) {
    return static_cast<std::int64_t>(juce::ByteOrder::littleEndianInt64(bytes.data() + offset));
}

bool SameTree(const juce::MemoryBlock& a, const juce::MemoryBlock& b) {
    return TreeOf(a).isEquivalentTo(TreeOf(b));
}

// A document with two sequences, each rendered by one bound instance that holds one of
// the two songs.
struct TwoTrackDocument {
    TwoTrackDocument(const juce::MemoryBlock& firstState, const juce::MemoryBlock& secondState, int blockSize)
        : document(kHostTempo) {
        if (!document.IsValid()) return;
        const int firstSequence = document.AddRegionSequence();
        const int secondSequence = document.AddRegionSequence();
        first = document.BindInstance(firstSequence, blockSize);
        second = document.BindInstance(secondSequence, blockSize);
        if (first == nullptr || second == nullptr) return;
        if (firstState.getSize() > 0) first->SetState(firstState);
        if (secondState.getSize() > 0) second->SetState(secondState);
    }
    bool IsValid() const { return first != nullptr && second != nullptr; }

    AraDocument document;
    BoundInstance* first = nullptr;
    BoundInstance* second = nullptr;
};

}  // namespace

// The host stores the document: the count of editor renderers, then each renderer's
// track state with its byte count, little-endian; progress 0, 1/2, then 1. A fresh
// document given the archive holds equivalent tracks that sing the same.
TEST_F(AraPluginInHost, TheArchiveKeepsEveryTrackOfTheDocument) {
    ReferenceSong firstSong(0);
    ReferenceSong secondSong(1);
    ASSERT_TRUE(firstSong.loaded && secondSong.loaded);
    constexpr int kBlock = 480;
    HostArchive archive;
    std::vector<juce::MemoryBlock> stored;
    std::vector<std::vector<float>> sung;
    {
        TwoTrackDocument original(firstSong.State(), secondSong.State(), kBlock);
        ASSERT_TRUE(original.IsValid());
        stored = {original.first->State(), original.second->State()};
        ASSERT_TRUE(original.document.Store(archive));
        sung = PlayThrough({original.first, original.second}, 5 * 48000, kBlock);
    }
    EXPECT_EQ(archive.progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    const std::vector<char>& bytes = archive.bytes;
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(IntegerAt(bytes, 0), 2);
    // Each record is the track state the instance gives as its own (the VST3 wrapper adds
    // data of its own after it).
    const auto firstLength = static_cast<size_t>(IntegerAt(bytes, 8));
    ASSERT_LE(firstLength, stored[0].getSize());
    EXPECT_EQ(std::memcmp(bytes.data() + 16, stored[0].getData(), firstLength), 0);
    ASSERT_GE(bytes.size(), 24 + firstLength);
    const auto secondLength = static_cast<size_t>(IntegerAt(bytes, 16 + firstLength));
    ASSERT_LE(secondLength, stored[1].getSize());
    EXPECT_EQ(std::memcmp(bytes.data() + 24 + firstLength, stored[1].getData(), secondLength), 0);
    EXPECT_EQ(bytes.size(), 24 + firstLength + secondLength);
    EXPECT_EQ(stored[0].getSize() - firstLength, stored[1].getSize() - secondLength);

    TwoTrackDocument reopened({}, {}, kBlock);
    ASSERT_TRUE(reopened.IsValid());
    EXPECT_TRUE(reopened.document.Restore(archive));
    EXPECT_TRUE(SameTree(reopened.first->State(), stored[0]));
    EXPECT_TRUE(SameTree(reopened.second->State(), stored[1]));
    const auto played = PlayThrough({reopened.first, reopened.second}, 5 * 48000, kBlock);
    ASSERT_EQ(played.size(), 2u);
    ASSERT_EQ(sung.size(), 2u);
    EXPECT_EQ(Differences(played[0], sung[0]), 0u);
    EXPECT_EQ(Differences(played[1], sung[1]), 0u);
}

TEST_F(AraPluginInHost, ADocumentWithoutRenderersStoresOnlyItsCount) {
    AraDocument document(kHostTempo);
    ASSERT_TRUE(document.IsValid());
    document.AddRegionSequence();
    HostArchive archive;
    ASSERT_TRUE(document.Store(archive));
    EXPECT_EQ(archive.bytes, std::vector<char>(8, 0));
    EXPECT_EQ(archive.progress, std::vector<float>{1.0f});
}

// Archives that do not fit the document, or are damaged, restore what they can and say
// whether they could be read.
TEST_F(AraPluginInHost, RestoringAnArchiveAppliesTheRecordsThatHaveARenderer) {
    ReferenceSong firstSong(0);
    ReferenceSong secondSong(1);
    ASSERT_TRUE(firstSong.loaded && secondSong.loaded);
    // The two tracks' records as the plug-in stores them.
    juce::MemoryBlock a;
    juce::MemoryBlock b;
    juce::MemoryBlock stateA;
    juce::MemoryBlock stateB;
    {
        TwoTrackDocument stored(firstSong.State(), secondSong.State(), 480);
        ASSERT_TRUE(stored.IsValid());
        HostArchive archive;
        ASSERT_TRUE(stored.document.Store(archive));
        const auto firstLength = static_cast<size_t>(IntegerAt(archive.bytes, 8));
        a = juce::MemoryBlock(archive.bytes.data() + 16, firstLength);
        b = juce::MemoryBlock(archive.bytes.data() + 24 + firstLength, static_cast<size_t>(IntegerAt(archive.bytes, 16 + firstLength)));
        stateA = stored.first->State();
        stateB = stored.second->State();
    }

    juce::MemoryBlock badByteCount = ArchiveBytes(2, {b});
    badByteCount.append("\xff\xff\xff\xff\xff\xff\xff\x7f", 8);
    struct Case {
        const char* what;
        juce::MemoryBlock archive;
        size_t failFrom;
        bool result;
        bool firstTakesB;
        bool secondTakesA;
    };
    const Case cases[] = {
        {"count 5 into 2 renderers", ArchiveBytes(5, {b, a, b, a, b}), SIZE_MAX, true, true, true},
        {"a negative count", ArchiveBytes(-2, {b, a}), SIZE_MAX, true, false, false},
        {"the count only", ArchiveBytes(2, {}), SIZE_MAX, true, false, false},
        {"a byte count beyond the archive", badByteCount, SIZE_MAX, false, true, false},
        {"a host read failure in the second record", ArchiveBytes(2, {b, a}), 16 + b.getSize() + 8 + 4, false,
         true, false},
    };
    for (const auto& c : cases) {
        TwoTrackDocument document(firstSong.State(), secondSong.State(), 480);
        ASSERT_TRUE(document.IsValid()) << c.what;
        ASSERT_TRUE(SameTree(document.first->State(), stateA)) << c.what;
        HostArchive archive = ArchiveOf(c.archive);
        archive.failFrom = c.failFrom;
        EXPECT_EQ(document.document.Restore(archive), c.result) << c.what;
        ASSERT_FALSE(archive.progress.empty()) << c.what;
        EXPECT_EQ(archive.progress.back(), 1.0f) << c.what;
        EXPECT_TRUE(SameTree(document.first->State(), c.firstTakesB ? stateB : stateA)) << c.what;
        EXPECT_TRUE(SameTree(document.second->State(), c.secondTakesA ? stateA : stateB)) << c.what;
    }
}

// An instance no document is bound to passes the host's audio through untouched and
// keeps no state.
TEST_F(AraPluginInHost, AnUnboundInstancePassesAudioThroughAndKeepsNoState) {
    auto unbound = LoadUnboundInstance(512);
    ASSERT_NE(unbound, nullptr);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::Random random(79);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i) buffer.setSample(channel, i, random.nextFloat() * 2.0f - 1.0f);
    juce::AudioBuffer<float> input(buffer);
    unbound->head.MoveTo(true, 48000);
    juce::MidiBuffer midi;
    unbound->instance->processBlock(buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ(std::memcmp(buffer.getReadPointer(channel), input.getReadPointer(channel), 512 * sizeof(float)), 0);
    EXPECT_FALSE(TreeOf(unbound->State()).isValid());
}

TEST_F(AraPluginInHost, OnlyMonoToMonoAndStereoToStereoLayoutsAreAccepted) {
    struct Case {
        const char* what;
        juce::AudioChannelSet input;
        juce::AudioChannelSet output;
        bool accepted;
    };
    const Case cases[] = {
        {"mono to mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true},
        {"stereo to stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true},
        {"mono to stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false},
        {"stereo to mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false},
        {"surround", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false},
    };
    for (const auto& c : cases) {
        auto unbound = LoadUnboundInstance(512, false);
        ASSERT_NE(unbound, nullptr);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add(c.input);
        layout.outputBuses.add(c.output);
        EXPECT_EQ(unbound->instance->setBusesLayout(layout), c.accepted) << c.what;
    }
}

}  // namespace cantelo
