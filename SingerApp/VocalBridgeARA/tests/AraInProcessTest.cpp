#include <gtest/gtest.h>

#include <algorithm>
#include <deque>


#include "SingerApp/VocalBridgeARA/tests/InProcessAra.h"
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"
#include "app/araplugin/VocalBridgeAraRegionSequence.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

// The plug-in's classes in this process, bound by the tests' ARA host to a document whose
// factory is the plug-in's own: the song tracks' commands, state operations and blocks
// seen from inside.

namespace cantelo {

using namespace AraHosting;

namespace {

constexpr int kInProcessBlock = 480;

struct CommandLog : ProcessorCommandIDListener {
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override { ids.push_back(id); }
    std::vector<ProcessorCommandIDs::CommandID> ids;
};

using Ids = std::vector<ProcessorCommandIDs::CommandID>;

class AraPluginInProcess : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(song.loaded); }

    VocalBridgeARAAudioProcessor* Bind(int sequence) {
        return BindInProcess(document, sequence, kInProcessBlock, heads.emplace_back(kRate));
    }
    // A bound processor whose sequence sings the reference song; its commands logged.
    VocalBridgeAraRegionSequence* Track() {
        VocalBridgeARAAudioProcessor* processor = Bind(document.AddRegionSequence());
        if (processor == nullptr || processor->GetRegionSequence() == nullptr) return nullptr;
        VocalBridgeAraRegionSequence* sequence = processor->GetRegionSequence();
        const juce::MemoryBlock state = song.State();
        sequence->SetStateInformation(state.getData(), static_cast<int>(state.getSize()));
        sequence->AddCommandListener(&log);
        return sequence;
    }
    juce::AudioBuffer<float> Block(juce::int64 position, bool playing, size_t processor = 0) {
        heads[processor].MoveTo(playing, position);
        juce::AudioBuffer<float> buffer(2, kInProcessBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        document.processors[processor]->processBlock(buffer, midi);
        return buffer;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ReferenceSong song{0};
    AraDocument document{{{0.0, 0.0}, {2.0, 4.0}, {3.0, 5.0}}, InProcessFactory()};
    std::deque<MusicalPlayHead> heads;
    CommandLog log;
};

juce::MemoryBlock BytesOfTree(const juce::ValueTree& tree) {
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

bool Silent(const juce::AudioBuffer<float>& buffer) {
    return buffer.getMagnitude(0, buffer.getNumSamples()) == 0.0f;
}

}  // namespace

TEST_F(AraPluginInProcess, SettingTheStateJustReadChangesNothing) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    juce::MemoryBlock first;
    track->GetStateInformation(first);
    log.ids.clear();
    track->SetStateInformation(first.getData(), static_cast<int>(first.getSize()));
    EXPECT_TRUE(log.ids.empty());
    juce::MemoryBlock second;
    track->GetStateInformation(second);
    EXPECT_EQ(first, second);
}

TEST_F(AraPluginInProcess, BytesThatAreNotAStateApplyAnEmptyState) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    log.ids.clear();
    const char garbage[] = "not a state at all";
    track->SetStateInformation(garbage, static_cast<int>(sizeof(garbage)));
    EXPECT_EQ(log.ids, Ids{ProcessorCommandIDs::StateLoaded});
    EXPECT_TRUE(track->GetStateTree().hasType("StateInformation"));
    EXPECT_EQ(track->GetStateTree().getChildWithName("Song").isValid(), false);
    // An empty block changes nothing at all.
    log.ids.clear();
    track->SetStateInformation(garbage, 0);
    EXPECT_TRUE(log.ids.empty());
}

// A file from a newer version is applied after a warning naming that version; its own or
// an older version's is applied at once.
TEST_F(AraPluginInProcess, ATrackFileFromANewerVersionIsAppliedAfterAWarning) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    struct Case {
        const char* version;  // nullptr: none stored
        bool warns;
    };
    const Case cases[] = {{nullptr, false}, {"1.19.2.0", false}, {"1.18.0.0", false}, {"1.20.0.0", true}};
    int variant = 0;
    for (const auto& c : cases) {
        juce::String warning;
        std::function<void()> apply;
        track->SetNewerVersionWarning([&](const juce::String& text, std::function<void()> applyLater) {
            warning = text;
            apply = std::move(applyLater);
        });
        juce::ValueTree state = TreeOf(song.State());
        state.getChildWithName("Song").setProperty("Variant", ++variant, nullptr);
        if (c.version != nullptr) state.setProperty("VersionOfAppFileSaved", c.version, nullptr);
        log.ids.clear();
        const juce::MemoryBlock bytes = BytesOfTree(state);
        juce::MemoryInputStream in(bytes, false);
        track->SetStateInformation(in);
        if (c.warns) {
            EXPECT_TRUE(warning.contains("1.20.0.0")) << warning;
            EXPECT_TRUE(log.ids.empty());
            ASSERT_TRUE(apply);
            apply();
        } else {
            EXPECT_TRUE(warning.isEmpty()) << (c.version != nullptr ? c.version : "none");
        }
        EXPECT_EQ(log.ids, (Ids{ProcessorCommandIDs::TempoSyncChanged, ProcessorCommandIDs::StateLoaded}))
            << (c.version != nullptr ? c.version : "none");
    }
}

// A state naming a voice that is not installed takes the installed one and says so: after
// "state loaded" for a track file, before it for a state the host hands over.
TEST_F(AraPluginInProcess, AMissingVoiceIsReplacedAndTheCommandsComeInTheirOrder) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    juce::ValueTree state = TreeOf(song.State());
    juce::ValueTree voice = state.getChildWithName("VoiceInformation");
    voice.setProperty("VoiceFileName", "Missing.nvv", nullptr);
    voice.setProperty("CharacterName", "Missing", nullptr);
    const juce::MemoryBlock bytes = BytesOfTree(state);

    log.ids.clear();
    juce::MemoryInputStream in(bytes, false);
    track->SetStateInformation(in);
    // Tempo sync is set from the file first, as the track follows a musical context.
    EXPECT_EQ(log.ids, (Ids{ProcessorCommandIDs::TempoSyncChanged, ProcessorCommandIDs::StateLoaded,
                            ProcessorCommandIDs::VoiceReplaced}));

    log.ids.clear();
    track->SetStateInformation(bytes.getData(), static_cast<int>(bytes.getSize()));
    EXPECT_EQ(log.ids, (Ids{ProcessorCommandIDs::VoiceReplaced, ProcessorCommandIDs::StateLoaded}));
    EXPECT_EQ(track->GetSinger().GetVoiceInformation()["VoiceFileName"].toString(), "Tiny.nvv");
}

TEST_F(AraPluginInProcess, SavingATrackTwiceGivesIdenticalFiles) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    const juce::File folder = juce::File::createTempFile("ara-track-files");
    ASSERT_TRUE(folder.createDirectory());
    const juce::File first = folder.getChildFile("first.track");
    const juce::File second = folder.getChildFile("second.track");
    ASSERT_TRUE(track->SaveStateToFile(first));
    ASSERT_TRUE(track->SaveStateToFile(second));
    juce::MemoryBlock a;
    juce::MemoryBlock b;
    ASSERT_TRUE(first.loadFileAsData(a));
    ASSERT_TRUE(second.loadFileAsData(b));
    EXPECT_GT(a.getSize(), 0u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(TreeOf(a)["VersionOfAppFileSaved"].toString(), "1.19.2.0");
    // A target that cannot be written is reported.
    EXPECT_FALSE(track->SaveStateToFile(folder.getChildFile("no/such/folder/track")));
    folder.deleteRecursively();
}

// A track file saved before an edit takes the song back, though its bytes are those the
// track last stored.
TEST_F(AraPluginInProcess, ATrackFileSavedBeforeAnEditTakesTheSongBack) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    const juce::File folder = juce::File::createTempFile("ara-track-back");
    ASSERT_TRUE(folder.createDirectory());
    const juce::File saved = folder.getChildFile("before.nwsprj");
    ASSERT_TRUE(track->SaveStateToFile(saved));
    const int notes = track->GetSinger().GetScore().noteTrack.tree.getNumChildren();
    ASSERT_GT(notes, 0);
    track->GetSinger().GetScore().noteTrack.Clear(nullptr);
    ASSERT_EQ(track->GetSinger().GetScore().noteTrack.tree.getNumChildren(), 0);
    log.ids.clear();
    track->LoadStateFromFile(saved);
    EXPECT_EQ(track->GetSinger().GetScore().noteTrack.tree.getNumChildren(), notes);
    EXPECT_NE(std::find(log.ids.begin(), log.ids.end(), ProcessorCommandIDs::StateLoaded), log.ids.end());
    folder.deleteRecursively();
}

// While an edit of the track runs, every block is silent; afterwards the song sings again.
TEST_F(AraPluginInProcess, AnEditInProgressSilencesTheBlocks) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    const juce::int64 inSong = 48000;  // the first note sings here
    ASSERT_FALSE(Silent(Block(inSong, true)));
    track->GetSinger().onBeginEdit();
    EXPECT_TRUE(track->IsEditing());
    EXPECT_TRUE(Silent(Block(inSong, true)));
    track->GetSinger().onEndEdit();
    EXPECT_FALSE(Silent(Block(inSong, true)));
}

// With the host stopped the block carries only the key preview; the editor's own playback
// moves the position on by each block it renders and says so.
TEST_F(AraPluginInProcess, AStoppedHostHearsThePreviewAndOwnPlaybackAdvances) {
    VocalBridgeAraRegionSequence* track = Track();
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(Silent(Block(48000, false)));
    track->GetKeyboardState().noteOn(1, 69, 1.0f);
    EXPECT_FALSE(Silent(Block(48000, false)));
    track->GetKeyboardState().noteOff(1, 69, 0.0f);

    track->StartPlayback();
    track->DeliverAudioThreadNews();
    log.ids.clear();
    const juce::int64 start = *track->GetPluginStatus().GetPosition().getTimeInSamples();
    for (int i = 0; i < 3; ++i) Block(0, false);
    track->DeliverAudioThreadNews();
    EXPECT_EQ(*track->GetPluginStatus().GetPosition().getTimeInSamples(), start + 3 * kInProcessBlock);
    EXPECT_EQ(std::count(log.ids.begin(), log.ids.end(), ProcessorCommandIDs::PositionChanged), 3);
    track->StopPlayback();
}

// A finished download has the tracks without a complete voice load their state again,
// then tells the editors; a track that sings its voice is left alone.
TEST_F(AraPluginInProcess, AFinishedDownloadReloadsOnlyTracksWithoutAVoice) {
    VocalBridgeAraRegionSequence* singing = Track();
    ASSERT_NE(singing, nullptr);
    // A new track reads Latin letters as the default settings say, not as romaji, which
    // needs English lyric data this test's install folder does not hold: it has no voice.
    VocalBridgeARAAudioProcessor* processor = Bind(document.AddRegionSequence());
    ASSERT_NE(processor, nullptr);
    VocalBridgeAraRegionSequence* voiceless = processor->GetRegionSequence();
    ASSERT_NE(voiceless, nullptr);
    ASSERT_FALSE(voiceless->GetSinger().GetVoiceInformation().isValid());
    CommandLog voicelessLog;
    voiceless->AddCommandListener(&voicelessLog);
    auto* controller = juce::ARADocumentControllerSpecialisation::getSpecialisedDocumentController<
        VocalBridgeAraDocumentController>(processor->getDocumentController());
    ASSERT_NE(controller, nullptr);
    CommandLog controllerLog;
    controller->AddCommandListener(&controllerLog);
    log.ids.clear();

    controller->VoiceDownloaded("Tiny.nvv", "1.0.0");
    EXPECT_EQ(controllerLog.ids, Ids{ProcessorCommandIDs::VoiceDownloaded});
    EXPECT_TRUE(log.ids.empty());
    EXPECT_EQ(std::count(voicelessLog.ids.begin(), voicelessLog.ids.end(), ProcessorCommandIDs::StateLoaded), 1);

    controller->VoiceDownloadFailed("Tiny.nvv", "1.0.0");
    controller->SpeakerImageDownloaded();
    EXPECT_EQ(controllerLog.ids, (Ids{ProcessorCommandIDs::VoiceDownloaded, ProcessorCommandIDs::VoiceDownloadFailed,
                                      ProcessorCommandIDs::VoiceListChanged}));
    controller->RemoveCommandListener(&controllerLog);
    voiceless->RemoveCommandListener(&voicelessLog);
}

// A track made in a document with a musical context takes the host's tempo map (tick 0 at
// 120 BPM, tick 3840 at 60 BPM for entries at 0 s, 2 s and 3 s), and keeps it through the
// empty state its first preparation applies; new entries replace the marks in one undo
// step "Change Mark".
TEST_F(AraPluginInProcess, ANewTrackTakesTheHostTempoMapAndFollowsItInOneStep) {
    VocalBridgeARAAudioProcessor* processor = Bind(document.AddRegionSequence());
    ASSERT_NE(processor, nullptr);
    VocalBridgeAraRegionSequence* track = processor->GetRegionSequence();
    ASSERT_NE(track, nullptr);
    Singer& singer = track->GetSinger();
    EXPECT_TRUE(singer.GetTempoTrack().HasSameEvents({TempoTrack::MakeEvent(0, 120.0), TempoTrack::MakeEvent(3840, 60.0)}));
    EXPECT_FALSE(singer.GetUndoManager().canUndo());

    document.SetTempo({{0.0, 0.0}, {1.0, 1.5}, {2.0, 2.5}});
    EXPECT_TRUE(singer.GetTempoTrack().HasSameEvents({TempoTrack::MakeEvent(0, 90.0), TempoTrack::MakeEvent(1440, 60.0)}));
    EXPECT_EQ(singer.GetUndoManager().getUndoDescriptions().size(), 1);
    EXPECT_EQ(singer.GetUndoManager().getUndoDescription(), "Change Mark");

    track->SetTempoSync(false);
    document.SetTempo({{0.0, 0.0}, {1.0, 3.0}});
    EXPECT_TRUE(singer.GetTempoTrack().HasSameEvents({TempoTrack::MakeEvent(0, 90.0), TempoTrack::MakeEvent(1440, 60.0)}));
    EXPECT_EQ(singer.GetUndoManager().getUndoDescriptions().size(), 1);
}

}  // namespace cantelo
