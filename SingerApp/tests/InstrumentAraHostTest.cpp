#include <gtest/gtest.h>

#include <algorithm>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace AraHosting;

namespace {

const std::vector<TempoEntry> kInstrumentHostTempo = {{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}};

class InstrumentInAraHost : public ::testing::Test {
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

bool StoredTempoSync(BoundInstance& bound) {
    return static_cast<bool>(TreeOf(bound.State())["TempoSync"]);
}

// The reference song with one tempo mark of its own, 100 BPM from tick 0.
void GiveOwnTempo(ReferenceSong& song) {
    song.track->GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, 100.0), nullptr);
    song.track->GetTempoTrack().Remove(1, nullptr);
}

}  // namespace

// The bundle answers an ARA host with a factory of its own: the instrument's identity,
// apart from the ARA plug-in's, named as its VST3 class is (a VST3 host with ARA checks that).
TEST_F(InstrumentInAraHost, TheBundleOffersAnAraFactoryOfItsOwn) {
    const std::vector<juce::PluginDescription> found = ScanBundle();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().name, "Cantelo Song");
    EXPECT_TRUE(found.front().isInstrument);
    EXPECT_TRUE(found.front().hasARAExtension);
    juce::VST3PluginFormat format;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(found.front(), kRate, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    bool answered = false;
    juce::ARAFactoryWrapper factory;
    juce::createARAFactoryAsync(*instance, [&](juce::ARAFactoryWrapper made) {
        factory = std::move(made);
        answered = true;
    });
    ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil([&answered] { return answered; }));
    const ARA::ARAFactory* araFactory = factory.get();
    ASSERT_NE(araFactory, nullptr);
    EXPECT_STREQ(araFactory->factoryID, "com.Nadirwave.VocalDeskUI.factory");
    EXPECT_STREQ(araFactory->plugInName, found.front().name.toRawUTF8());
    EXPECT_STREQ(araFactory->manufacturerName, "Nadirwave");
    EXPECT_STREQ(araFactory->version, "1.19.2.0");
    EXPECT_STREQ(araFactory->documentArchiveID, "com.Nadirwave.VocalDeskUI.aradocumentarchive.1.19.2.0");
}

// An instance the host binds with an editor view follows the document's musical context
// while tempo sync is on, and stores TempoSync true only then: a content change of the
// context puts the host's tempo map in place of the song's tempo, and the instance sings
// the song at those tempi. With tempo sync off, or bound without an editor view, the song
// keeps its own tempo and TempoSync is stored false.
TEST_F(InstrumentInAraHost, ABoundInstanceFollowsTheTempoMapOnlyWhileTempoSyncIsOn) {
    ReferenceSong reference(0);
    ASSERT_TRUE(reference.loaded);
    const std::vector<float> expected = reference.Render();
    ReferenceSong song(0);
    ASSERT_TRUE(song.loaded);
    GiveOwnTempo(song);
    const std::vector<std::pair<int, double>> ownMarks = {{0, 100.0}};

    constexpr int kBlock = 480;
    AraDocument document({{0.0, 0.0}, {1.0, 2.0}});
    ASSERT_TRUE(document.IsValid());
    BoundInstance* synced = document.BindInstance(document.AddRegionSequence(), kBlock);
    BoundInstance* unsynced = document.BindInstance(document.AddRegionSequence(), kBlock);
    BoundInstance* withoutView = document.BindInstance(document.AddRegionSequence(), kBlock, 2, ARA::kARAEditorViewRole);
    ASSERT_NE(synced, nullptr);
    ASSERT_NE(unsynced, nullptr);
    ASSERT_NE(withoutView, nullptr);
    synced->SetState(WithTempoSync(song.State(), true));
    unsynced->SetState(WithTempoSync(song.State(), false));
    withoutView->SetState(WithTempoSync(song.State(), true));
    EXPECT_EQ(TempoMarksOf(synced->State()), ownMarks);
    EXPECT_TRUE(StoredTempoSync(*synced));
    EXPECT_FALSE(StoredTempoSync(*unsynced));
    EXPECT_FALSE(StoredTempoSync(*withoutView));

    document.SetTempo(kInstrumentHostTempo);
    EXPECT_EQ(TempoMarksOf(synced->State()), (std::vector<std::pair<int, double>>{{0, 120.0}, {3840, 60.0}}));
    EXPECT_EQ(TempoMarksOf(unsynced->State()), ownMarks);
    EXPECT_EQ(TempoMarksOf(withoutView->State()), ownMarks);

    std::vector<float> played;
    for (juce::int64 position = 0; played.size() < expected.size(); position += kBlock) {
        const juce::AudioBuffer<float> block = synced->Play(position, kBlock);
        for (int i = 0; i < kBlock && played.size() < expected.size(); ++i) played.push_back(block.getSample(0, i));
    }
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += played[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);

    document.SetTempo({{0.0, 0.0}, {1.0, 1.5}, {2.0, 2.5}});
    EXPECT_EQ(TempoMarksOf(synced->State()), (std::vector<std::pair<int, double>>{{0, 90.0}, {1440, 60.0}}));
    EXPECT_EQ(TempoMarksOf(unsynced->State()), ownMarks);
}

}  // namespace cantelo
