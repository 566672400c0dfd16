#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace InstrumentTesting;
using Commands = ProcessorCommandIDs::CommandID;

namespace {

bool Silent(const juce::AudioBuffer<float>& buffer) {
    return buffer.getMagnitude(0, buffer.getNumSamples()) == 0.0f;
}

double FirstTempo(InstrumentRig& rig) {
    return static_cast<double>(rig.processor->GetSinger()->GetTempoTrack().GetEvent(0)["Tempo"]);
}

// Feeds the bytes to the reader of a named pipe once one has opened it; false when
// none came within ten seconds.
bool FeedPipe(const juce::File& pipe, const juce::String& bytes) {
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    int writer = -1;
    while ((writer = open(pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK)) < 0) {
        if (juce::Time::getMillisecondCounter() > deadline) return false;
        juce::Thread::sleep(1);
    }
    const bool written =
        write(writer, bytes.toRawUTF8(), bytes.getNumBytesAsUTF8()) == static_cast<ssize_t>(bytes.getNumBytesAsUTF8());
    close(writer);
    return written;
}

}  // namespace

TEST(InstrumentProcessor, AnswersAsAVst3InstrumentWithOneStatefulParameter) {
    InstrumentRig rig;
    SingerPluginProcessor& processor = *rig.processor;
    EXPECT_EQ(processor.getName(), "Cantelo Song Editor");
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    ASSERT_EQ(processor.getParameters().size(), 1);
    auto* parameter = dynamic_cast<juce::AudioParameterInt*>(processor.getParameters()[0]);
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getParameterID(), "kUpdatePluginState");
    EXPECT_EQ(parameter->getName(64), "PluginState");
    EXPECT_EQ(parameter->get(), 0);

    const struct {
        juce::AudioChannelSet output;
        bool supported;
    } layouts[] = {{juce::AudioChannelSet::mono(), true},
                   {juce::AudioChannelSet::stereo(), true},
                   {juce::AudioChannelSet::create5point1(), false}};
    for (const auto& layout : layouts) {
        juce::AudioProcessor::BusesLayout buses;
        buses.outputBuses.add(layout.output);
        EXPECT_EQ(processor.checkBusesLayoutSupported(buses), layout.supported) << layout.output.getDescription();
    }
}

TEST(InstrumentProcessor, SingsAtTheHostsPlayHeadIntoBothChannelsOrTheOneMonoChannel) {
    for (const int channels : {2, 1}) {
        InstrumentRig rig(channels);
        for (const juce::int64 position : {juce::int64{0}, juce::int64{kBlock}, juce::int64{48000}}) {
            const juce::AudioBuffer<float> buffer = rig.Block(position);
            for (int i = 0; i < kBlock; ++i) {
                ASSERT_EQ(buffer.getSample(0, i), InstrumentRig::Expected(position + i)) << channels << " " << i;
                if (channels == 2) {
                    ASSERT_EQ(buffer.getSample(1, i), buffer.getSample(0, i));
                }
            }
        }
    }
}

// Start, stop, quiet updates: what the status and the editor learn from the play head.
TEST(InstrumentProcessor, FollowsTheHostsTransport) {
    InstrumentRig rig;
    PluginStatus& status = rig.processor->GetPluginStatus();

    rig.Block(0);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kPlaying);
    EXPECT_TRUE(rig.log.Holds(Commands::PlayStateChanged));
    EXPECT_TRUE(rig.log.Holds(Commands::PositionChanged));

    rig.log.ids.clear();
    rig.Block(kBlock, false);
    EXPECT_EQ(status.GetPlayState(), PluginStatus::kStopped);
    EXPECT_EQ(rig.log.ids, (std::vector<Commands>{Commands::PlayStateChanged, Commands::PositionChanged}));

    // Stopped at the same time over a touched song: the update is dropped.
    rig.log.ids.clear();
    rig.head.info.setBpm(121.0);
    rig.BlockWithoutHead();
    EXPECT_TRUE(rig.log.ids.empty());
    EXPECT_EQ(status.GetPosition().getBpm().orFallback(0.0), 120.0);

    // Stopped at a new time: the position moves, the state stays.
    rig.Block(4 * kBlock, false);
    EXPECT_EQ(rig.log.ids, (std::vector<Commands>{Commands::PositionChanged}));
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), 4 * kBlock);
}

TEST(InstrumentProcessor, WithoutAPlayHeadPlaysOnFromTheLastPosition) {
    InstrumentRig rig;
    rig.Block(48000);
    rig.processor->setPlayHead(nullptr);
    const juce::AudioBuffer<float> buffer = rig.BlockWithoutHead();
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kPlaying);
    for (int i = 0; i < kBlock; ++i) ASSERT_EQ(buffer.getSample(0, i), InstrumentRig::Expected(48000 + i)) << i;
}

TEST(InstrumentProcessor, PreRollAndAPositionWithoutSamplesAreSilent) {
    InstrumentRig rig;
    EXPECT_TRUE(Silent(rig.Block(-2 * kBlock)));
    rig.head.MoveTo(true, 48000);
    rig.head.info.setTimeInSamples({});
    EXPECT_TRUE(Silent(rig.BlockWithoutHead()));
}

// The editor's own playback past the song's end: silence while the position still moves.
TEST(InstrumentProcessor, OwnPlaybackPastTheEndIsSilentAndMovesOn) {
    InstrumentRig rig;
    rig.processor->setPlayHead(nullptr);
    PluginStatus& status = rig.processor->GetPluginStatus();
    const auto end = static_cast<juce::int64>(rig.processor->GetSinger()->GetLengthInSamples());
    status.SetPosition(static_cast<double>(end + 100) / kRate);
    rig.processor->StartEditorPlayback();
    ASSERT_EQ(status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    EXPECT_TRUE(Silent(rig.BlockWithoutHead()));
    EXPECT_EQ(*status.GetPosition().getTimeInSamples(), end + 100 + kBlock);
    EXPECT_TRUE(rig.log.Holds(Commands::PositionChanged));
}

TEST(InstrumentProcessor, TheKeyPreviewSoundsOnlyWhileTheHostIsStoppedAndMidiInPlaysNothing) {
    InstrumentRig rig(2, false);
    rig.processor->GetKeyboardState().noteOn(1, 60, 1.0f);
    bool previewSounded = false;
    for (int i = 0; i < 4 && !previewSounded; ++i) previewSounded = !Silent(rig.Block(i * kBlock, false));
    EXPECT_TRUE(previewSounded);
    rig.processor->GetKeyboardState().allNotesOff(0);

    // A note from the host outside a recording: no sound, no change to the song.
    rig.Block(0, false);
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 64, 1.0f), 0);
    rig.head.MoveTo(false, 0);
    rig.processor->processBlock(buffer, midi);
    EXPECT_EQ(rig.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 0);
}

// An untouched song takes the host's tempo from the first block; later host changes
// leave it alone, as do songs the user has written.
TEST(InstrumentProcessor, AnUntouchedSongTakesTheFirstHostTempoOnce) {
    InstrumentRig fresh(2, false);
    fresh.Block(0, true, 97.0);
    EXPECT_EQ(FirstTempo(fresh), 97.0);
    fresh.Block(kBlock, true, 100.0);
    EXPECT_EQ(FirstTempo(fresh), 97.0);

    InstrumentRig written;
    written.Block(0, true, 97.0);
    EXPECT_EQ(FirstTempo(written), 120.0);
}

TEST(InstrumentProcessor, BypassedItIsSilentButStillFollowsTheHost) {
    InstrumentRig rig;
    juce::AudioBuffer<float> buffer(2, kBlock);
    buffer.clear();
    buffer.setSample(0, 0, 0.5f);
    juce::MidiBuffer midi;
    rig.head.MoveTo(true, 48000);
    rig.processor->processBlockBypassed(buffer, midi);
    rig.processor->DeliverAudioThreadNews();
    EXPECT_TRUE(Silent(buffer));
    EXPECT_EQ(rig.processor->GetPluginStatus().GetPlayState(), PluginStatus::kPlaying);
    EXPECT_TRUE(rig.log.Holds(Commands::PlayStateChanged));
}

TEST(InstrumentProcessor, InstallsTheTextsOfTheDisplayLanguageTheProgramStored) {
    Config& config = Config::GetInstance();
    const juce::String stored = config.GetDisplayLanguageSetting();
    const struct {
        const char* code;
        const char* preferences;
    } languages[] = {{"fr_FR",
                      "Pr\xc3\xa9"
                      "f\xc3\xa9"
                      "rences"},
                     {"ja_JP", "\xe7\x92\xb0\xe5\xa2\x83\xe8\xa8\xad\xe5\xae\x9a"},
                     {"en_US", "Preferences"}};
    for (const auto& language : languages) {
        config.SetDisplayLanguage(language.code);
        InstrumentRig rig;
        EXPECT_EQ(TRANS("Preferences"), juce::String::fromUTF8(language.preferences)) << language.code;
    }
    config.SetDisplayLanguage(stored);
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}

// An instance starts from the defaults the user stored in the program, except that its
// track reads Latin letters as romaji: the plug-in installs no English language data.
TEST(InstrumentProcessor, StartsFromTheUsersStoredDefaultsWithItsTrackReadingRomaji) {
    Config& config = Config::GetInstance();
    const juce::String stored = config.GetDefaultSettings();
    config.SetDefaultSettings("tempoPanel=0\nbeatPanel=1\nmetronome=0\nuseRomaji=0");
    {
        InstrumentRig rig;
        const DefaultSettings& defaults = DefaultSettings::GetInstance();
        EXPECT_FALSE(defaults.GetBool(DefaultSettings::TempoPanel));
        EXPECT_TRUE(defaults.GetBool(DefaultSettings::BeatPanel));
        EXPECT_FALSE(defaults.GetBool(DefaultSettings::Metronome));
        EXPECT_TRUE(defaults.GetBool(DefaultSettings::KeyPanel));
        EXPECT_TRUE(rig.processor->GetSinger()->GetRomajiMode());
        EXPECT_TRUE(rig.processor->GetSinger()->HasVoiceAndAnalyzer());
    }
    config.SetDefaultSettings(stored);
    DefaultSettings::GetInstance() = DefaultSettings();
}

// A voice file changed since it was read is read again by the check; when that read
// outlasts an offline block's wait, the block is silent and reported as a failed
// render, and the song sings once the verdict is in.
TEST(InstrumentProcessor, AnOfflineBlockWhoseWaitForTheVoiceCheckRunsOutIsReportedAsFailed) {
    InstrumentRig rig;
    static std::atomic<int> runs{0};
    const juce::String name = "SlowDisk" + juce::String(++runs);
    const juce::ValueTree voice = SongTrackTesting::MakeVoice(name);
    const juce::File file =
        SongTrackTesting::VoicesFolder().getChildFile(name).getChildFile("1.0.0").getChildFile(name + ".nvv");
    const juce::String bytes = file.loadFileAsString();
    // The voice loads, then its file turns into a pipe, so the check waits for its bytes.
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> pool;
    pool->SetLoader([file](nwsinger2::NWNeuralVoice&, const std::string&, const std::vector<std::string>&) {
        file.deleteFile();
        return mkfifo(file.getFullPathName().toRawUTF8(), 0600) == 0 ? 0 : 2;
    });
    Singer& track = *rig.processor->GetSinger();
    ASSERT_TRUE(track.LoadVoice(voice));
    SongTrackTesting::UseStandInVoices();
    rig.processor->setNonRealtime(true);
    rig.processor->GetPlayer().SetOfflineVoiceCheckWait(20);
    rig.log.ids.clear();

    EXPECT_TRUE(Silent(rig.Block(0)));
    EXPECT_TRUE(rig.log.Holds(Commands::SynthesisFailed));

    ASSERT_TRUE(FeedPipe(file, bytes));
    ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    ASSERT_TRUE(track.HasVoiceAndAnalyzer());
    rig.log.ids.clear();
    const juce::AudioBuffer<float> sung = rig.Block(0);
    EXPECT_EQ(sung.getSample(0, 100), InstrumentRig::Expected(100));
    EXPECT_FALSE(rig.log.Holds(Commands::SynthesisFailed));
    file.deleteFile();
}

// At 192 kHz a long song runs past 2^31 samples: the host's 64-bit position reaches
// the song there rather than silence or a wrapped position.
TEST(InstrumentProcessor, SingsAtPositionsBeyondThirtyTwoBits) {
    InstrumentRig rig(2, false);
    Singer& track = *rig.processor->GetSinger();
    {
        const NWSingerWrapper::EditBracket edit(track);
        track.GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, 30.0), nullptr);
    }
    // Two seconds a quarter: this note ends after 3.2 hours.
    ASSERT_TRUE(track.AddNotes({SongTrackTesting::JapaneseNote(5600000, 960, SongTrackTesting::kSa)}));
    constexpr double kHighRate = 192000.0;
    rig.processor->setPlayConfigDetails(0, 2, kHighRate, kBlock);
    rig.processor->prepareToPlay(kHighRate, kBlock);
    const juce::int64 beyond = (juce::int64{1} << 32) + 1000;
    ASSERT_GT(static_cast<juce::int64>(track.GetLengthInSamples()), (juce::int64{1} << 31) + kBlock);

    for (const juce::int64 position : {(juce::int64{1} << 31) + 7, beyond - (juce::int64{1} << 31)}) {
        const juce::AudioBuffer<float> buffer = rig.Block(position);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ(buffer.getSample(0, i), InstrumentRig::Expected(position + i)) << position << " " << i;
    }
    // Past the song's end, however the position's low bits fall.
    EXPECT_TRUE(Silent(rig.Block(beyond)));
}

// A note edit, its undo and redo, and a curve change send each user curve to the
// engine once, at the edit's close.
TEST(InstrumentProcessor, AnEditSendsEachCurveOnce) {
    InstrumentRig rig;
    Singer& singer = *rig.processor->GetSinger();
    const int curves[] = {6, 7, 8, 9, 10, 12};
    for (const int kind : curves) ASSERT_TRUE(singer.ChangeFrameParameters(kind, {0.25, 0.5, 0.75}, 20)) << kind;
    const struct {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"add", [&] { return singer.AddNotes({SongTrackTesting::JapaneseNote(3840, 480, SongTrackTesting::kRa)}); }},
        {"undo", [&] { return singer.GetUndoManager().undo(); }},
        {"redo", [&] { return singer.GetUndoManager().redo(); }},
        {"curve", [&] { return singer.ChangeFrameParameters(7, {0.5}, 40); }},
    };
    for (const auto& c : cases) {
        rig.engine->parameterSets.clear();
        singer.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(c.edit()) << c.name;
        for (const int kind : curves)
            EXPECT_EQ(rig.engine->parameterSets[static_cast<uint64_t>(kind)], 1) << c.name << ", curve " << kind;
    }
}

}  // namespace cantelo
