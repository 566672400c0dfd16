/*
 * Follows a song's state out of one instrument and into another, as the bytes a host keeps and as
 * state files. Most tests take the state from an InstrumentRig that holds a two-note song and load
 * it into one built without a song, so the notes found afterwards can only have come from the
 * state. What happened is read from the command log, the stored tree and, where sound matters, the
 * samples of a block. A load starts a check of the voice, so a live block sings only once that
 * check has ended, while an offline block waits for it. The last test builds its processor by hand
 * to begin without a voice.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/common/tests/FullDisk.h"
#include "app/instrument/tests/InstrumentTestRig.h"
#include "app/pluginbase/InstrumentState.h"
#include "app/pluginbase/StateFiles.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace InstrumentTesting;
using namespace SongTrackTesting;
using StateCommands = ProcessorCommandIDs::CommandID;

namespace {

juce::MemoryBlock HostState(SingerPluginProcessor& processor) {
    juce::MemoryBlock bytes;
    processor.getStateInformation(bytes);
    return bytes;
}

juce::ValueTree TreeOf(const juce::MemoryBlock& bytes) {
    return ReadInstrumentState(bytes.getData(), bytes.getSize());
}

juce::File StateFile(const juce::String& name) {
    // In the test process's own folder: runs side by side never share a file.
    return SongTrackTesting::InstallFolder().getSiblingFile("instrument-" + name);
}

// A state file written by another instrument, with the version and voice given.
juce::File WriteStateFile(const juce::String& name, const juce::String& version, const juce::ValueTree& voice) {
    InstrumentRig writer;
    juce::ValueTree state = writer.processor->GetStateTree();
    writer.processor->GetSinger()->GetState(state, true);
    // Set after the state has been gathered, so the version asked for is the one that reaches the
    // file.
    state.setProperty("VersionOfAppFileSaved", version, nullptr);
    // An empty tree means that the writer keeps its own voice. Otherwise the old voice has to go
    // first: getChildWithName returns the first match, so a second one appended behind it would
    // not be found.
    if (voice.isValid()) {
        state.removeChild(state.getChildWithName("VoiceInformation"), nullptr);
        state.appendChild(voice, nullptr);
    }
    const juce::File file = StateFile(name);
    juce::FileOutputStream out(file);
    // A FileOutputStream on an existing file starts at its end. Going back to 0 and truncating
    // drops what an earlier run may have left.
    out.setPosition(0);
    out.truncate();
    state.writeToStream(out);
    // The stream flushes when it is destroyed on return, so the caller finds the whole state in
    // the file.
    return file;
}

}  // namespace

TEST(InstrumentState, APlainHostStoresTheSongWithoutTempoSync) {
    InstrumentRig rig;
    // Sync is on in the processor while the stored tree says off, so the stored value is not
    // simply the processor's current one.
    ASSERT_TRUE(rig.processor->GetTempoSync());
    const juce::ValueTree tree = TreeOf(HostState(*rig.processor));
    ASSERT_TRUE(tree.isValid());
    EXPECT_FALSE(static_cast<bool>(tree["TempoSync"]));
    EXPECT_EQ(tree["VersionOfAppFileSaved"].toString(), "1.19.2.0");
    EXPECT_EQ(tree.getChildWithName("VoiceInformation")["CharacterName"].toString(), "Instrument");
    EXPECT_TRUE(tree.getChildWithName("Song").isValid());
}

TEST(InstrumentState, TheHostsStateComesBackIntoANewInstance) {
    InstrumentRig first;
    const juce::MemoryBlock kept = HostState(*first.processor);

    InstrumentRig second(2, false);
    second.processor->setStateInformation(kept.getData(), static_cast<int>(kept.getSize()));
    EXPECT_TRUE(second.log.Holds(StateCommands::StateLoaded));
    EXPECT_EQ(second.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
    EXPECT_FALSE(second.processor->GetTempoSync());
    // Loading a state is not an edit: the user cannot undo back into the song that was there
    // before.
    EXPECT_FALSE(second.processor->GetSinger()->GetUndoManager().canUndo());
    // Live playback waits in silence for the check of the voice the state loaded.
    EXPECT_TRUE(second.processor->GetSinger()->IsVoiceCheckRunning());
    EXPECT_EQ(second.Block(48000).getMagnitude(0, kBlock), 0.0f);
    // The same position is played again once the check has ended. The expected samples then show
    // that the silence before came from the check and not from the song.
    ASSERT_TRUE(PumpMessagesUntil([&] { return !second.processor->GetSinger()->IsVoiceCheckRunning(); }));
    const juce::AudioBuffer<float> checked = second.Block(48000);
    for (int i = 0; i < kBlock; ++i) ASSERT_EQ(checked.getSample(0, i), InstrumentRig::Expected(48000 + i)) << i;
}

// A host rendering offline plays the loaded song from its first block: the block
// waits for the voice's check instead of leaving a gap in the rendered song.
TEST(InstrumentState, AnOfflineRenderRightAfterTheLoadIsTheLoadedSong) {
    InstrumentRig first;
    const juce::MemoryBlock kept = HostState(*first.processor);

    InstrumentRig second(2, false);
    second.processor->setNonRealtime(true);
    second.processor->setStateInformation(kept.getData(), static_cast<int>(kept.getSize()));
    // If the check were already over, the blocks below would prove nothing about waiting. No
    // messages are pumped from here on, so the blocks have to do the waiting themselves.
    ASSERT_TRUE(second.processor->GetSinger()->IsVoiceCheckRunning());
    for (juce::int64 position = 0; position < 4 * kBlock; position += kBlock) {
        const juce::AudioBuffer<float> block = second.Block(position);
        for (int i = 0; i < kBlock; ++i)
            ASSERT_EQ(block.getSample(0, i), InstrumentRig::Expected(position + i)) << position + i;
    }
}

// The same state again reloads nothing; bytes that are no state are refused and the
// state stays as it was.
TEST(InstrumentState, EquivalentOrDamagedBytesChangeNothing) {
    InstrumentRig rig;
    const juce::MemoryBlock kept = HostState(*rig.processor);
    rig.log.ids.clear();
    // The kept bytes say that tempo sync is off while the rig has it on, and even so loading them
    // sends no command.
    rig.processor->setStateInformation(kept.getData(), static_cast<int>(kept.getSize()));
    EXPECT_TRUE(rig.log.ids.empty());

    juce::MemoryBlock damaged = kept;
    // Shrinking keeps the front of the block, so these bytes begin like a real state and break off
    // halfway.
    damaged.setSize(kept.getSize() / 2);
    const char other[] = "not a state";
    // The second size counts the closing zero of the text, 12 bytes in all. The third case is a
    // host that hands over no bytes.
    for (const auto& [bytes, size] : {std::pair<const void*, int>{damaged.getData(), static_cast<int>(damaged.getSize())},
                                      std::pair<const void*, int>{other, static_cast<int>(sizeof(other))},
                                      std::pair<const void*, int>{nullptr, 0}}) {
        rig.processor->setStateInformation(bytes, size);
        // The log is not cleared between the cases, so a command sent by an earlier one would
        // still be seen here.
        EXPECT_TRUE(rig.log.ids.empty());
        EXPECT_EQ(rig.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
        EXPECT_TRUE(TreeOf(HostState(*rig.processor)).isEquivalentTo(TreeOf(kept)));
    }
}

TEST(InstrumentState, AStateFileNamingAMissingVoiceLoadsTheFirstInstalledOne) {
    juce::ValueTree missing = MakeVoice("Elsewhere");
    // No voice is installed under this file name, which forces the load to choose another.
    missing.setProperty("VoiceFileName", "Elsewhere-not-installed.nvv", nullptr);
    const juce::File file = WriteStateFile("missing-voice", "1.19.2.0", missing);
    InstrumentRig rig(2, false);
    EXPECT_TRUE(rig.processor->LoadStateFromFile(file));
    EXPECT_TRUE(rig.log.Holds(StateCommands::StateLoaded));
    EXPECT_TRUE(rig.log.Holds(StateCommands::VoiceReplaced));
    EXPECT_EQ(rig.processor->GetSinger()->GetVoiceInformation()["CharacterName"].toString(), "Instrument");
    EXPECT_EQ(rig.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
    file.deleteFile();
}

TEST(InstrumentState, AStateFileOfANewerVersionIsAppliedAfterTheWarning) {
    const juce::File file = WriteStateFile("newer", "1.20.0.0", {});
    InstrumentRig rig(2, false);
    juce::String warning;
    std::function<void()> applyLater;
    // The warning only stores the function it is given, like a dialog the user has not answered
    // yet. Until that function is called, nothing of the state may be applied.
    rig.processor->SetNewerVersionWarning([&](const juce::String& text, std::function<void()> apply) {
        warning = text;
        applyLater = std::move(apply);
    });
    rig.processor->LoadStateFromFile(file);
    EXPECT_TRUE(warning.contains("(1.20.0.0)")) << warning;
    EXPECT_FALSE(rig.log.Holds(StateCommands::StateLoaded));
    // Calling an empty std::function throws, so the test stops here if no warning came.
    ASSERT_TRUE(applyLater != nullptr);
    applyLater();
    EXPECT_TRUE(rig.log.Holds(StateCommands::StateLoaded));
    EXPECT_FALSE(rig.log.Holds(StateCommands::VoiceReplaced));
    EXPECT_EQ(rig.processor->GetSinger()->GetScore().noteTrack.GetNumEvents(), 2);
    file.deleteFile();
}

TEST(InstrumentState, StateFilesAreWrittenWholeOrNotAtAll) {
    InstrumentRig rig;
    const juce::File file = StateFile("saved");
    ASSERT_TRUE(rig.processor->SaveStateToFile(file));
    const juce::ValueTree saved = [&] {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        return TreeOf(bytes);
    }();
    EXPECT_TRUE(saved.getChildWithName("Song").isValid());
    EXPECT_EQ(saved["VersionOfAppFileSaved"].toString(), "1.19.2.0");
    file.deleteFile();

    // The folder of this path does not exist, so the save has nowhere to write and must report
    // that.
    const juce::File nowhere = StateFile("no-such-folder").getChildFile("state.bin");
    EXPECT_FALSE(rig.processor->SaveStateToFile(nowhere));
    EXPECT_FALSE(nowhere.exists());
    // Nothing happens for an empty path, a folder, a missing file or bytes that are no
    // state, and the load says so.
    rig.log.ids.clear();
    EXPECT_FALSE(rig.processor->LoadStateFromFile(juce::File()));
    EXPECT_FALSE(rig.processor->LoadStateFromFile(juce::File::getSpecialLocation(juce::File::tempDirectory)));
    EXPECT_FALSE(rig.processor->LoadStateFromFile(nowhere));
    const juce::File broken = StateFile("broken");
    ASSERT_TRUE(broken.replaceWithText("not a state"));
    EXPECT_FALSE(rig.processor->LoadStateFromFile(broken));
    juce::MemoryInputStream noBytes(nullptr, 0, false);
    EXPECT_FALSE(rig.processor->SetStateInformation(noBytes));
    // The log was cleared once before the five refused loads, so this single check covers them
    // all.
    EXPECT_TRUE(rig.log.ids.empty());
    broken.deleteFile();
}

namespace {

// A file that cannot be read gives an empty block.
juce::MemoryBlock FileBytes(const juce::File& file) {
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// Notes enough for a state larger than the full disk's room.
void AddManyNotes(SingerPluginProcessor& processor) {
    NoteTrack& notes = processor.GetSinger()->GetScore().noteTrack;
    // Each note is 480 ticks long and starts 480 after the one before, so none overlap: the first
    // starts at 7680, the last at 7680 + 5999 * 480 = 2887200. The pitches run through 60 to 71
    // over and over.
    for (int i = 0; i < 6000; ++i)
        notes.Add(NoteTrack::MakeEvent(7680 + i * 480, 480, "a", 60 + i % 12, 0, 0, false, false, false, 1, false),
                  nullptr);
}

}  // namespace

TEST(InstrumentState, ASavedStateFileIsReplacedNotWrittenOver) {
    InstrumentRig rig;
    const juce::File file = StateFile("replaced");
    const juce::File link = StateFile("replaced-link");
    // Both names must be free: link() fails when the new name already exists.
    file.deleteFile();
    link.deleteFile();
    ASSERT_TRUE(rig.processor->SaveStateToFile(file));
    const juce::MemoryBlock first = FileBytes(file);
    // A second name for the saved file: a save that wrote over the file would change it too.
    ASSERT_EQ(::link(file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    AddManyNotes(*rig.processor);
    ASSERT_TRUE(rig.processor->SaveStateToFile(file));
    // The link still leads to the old contents, so the second save put a new file under the name
    // instead of writing into the old one.
    EXPECT_EQ(FileBytes(link), first);
    EXPECT_NE(FileBytes(file), first);
    EXPECT_EQ(TreeOf(FileBytes(file)).getChildWithName("Song").isValid(), true);
    file.deleteFile();
    link.deleteFile();
}

TEST(InstrumentState, ASaveThatDoesNotFitTheDiskKeepsTheOldFileAndLeavesNothing) {
    FullDisk disk;
    ASSERT_TRUE(disk.Ready());
    InstrumentRig rig;
    const juce::File file = disk.folder.getChildFile("state.nwsprj");
    // This save has to succeed while there is still room, since its file is the one that must
    // survive the failed save.
    ASSERT_TRUE(rig.processor->SaveStateToFile(file));
    const juce::MemoryBlock before = FileBytes(file);
    AddManyNotes(*rig.processor);
    // The state must be larger than the room on the disk, or the save below could succeed and the
    // test would show nothing.
    ASSERT_GT(static_cast<juce::int64>(HostState(*rig.processor).getSize()), FullDisk::kRoomBytes);

    disk.Fill();
    EXPECT_FALSE(rig.processor->SaveStateToFile(file));
    disk.LiftLimit();
    EXPECT_EQ(FileBytes(file), before);
    // The one entry left is the old file; a leftover temporary file would make it two.
    EXPECT_EQ(disk.folder.findChildFiles(juce::File::findFilesAndDirectories, false).size(), 1);
}

TEST(InstrumentState, AStateFileIsReadUpToTheSizeLimitAndNoFurther) {
    // A real state padded with zeros, which the reader leaves behind the tree.
    const juce::File file = WriteStateFile("padded", "1.19.2.0", {});
    const std::filesystem::path path = file.getFullPathName().toStdString();
    struct Case {
        const char* what;
        juce::int64 size;
        bool loads;
    };
    const Case cases[] = {{"exactly the limit", kMaxStateFileBytes, true},
                          {"one byte past the limit", kMaxStateFileBytes + 1, false}};
    for (const auto& c : cases) {
        // Growing a file this way fills the new part with zeros. The second round adds a single
        // byte to the file of the first, which takes it just past the limit.
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.size));
        ASSERT_EQ(file.getSize(), c.size) << c.what;
        InstrumentRig rig(2, false);
        rig.log.ids.clear();
        EXPECT_EQ(rig.processor->LoadStateFromFile(file), c.loads) << c.what;
        EXPECT_EQ(rig.log.Holds(StateCommands::StateLoaded), c.loads) << c.what;
    }
    file.deleteFile();
}

// A state applied while its voice was not installed leaves the track without one; once
// a voice download ends the state is applied again and the track sings. Downloads
// that end otherwise, and new speaker pictures, reach the editor as commands.
TEST(InstrumentState, AVoiceDownloadBringsTheStateOfATrackWithoutAVoiceBack) {
    juce::MessageManager::getInstance();
    // Built without the rig so that the catalogue can be emptied before prepareToPlay, after which
    // the track must be found without a voice.
    SingerPluginProcessor processor(std::make_unique<FakeSingerEngine>());
    UseStandInVoices();
    Singer& track = *processor.GetSinger();
    static_cast<FakeSingerEngine&>(track.GetEngine()).score = &track.GetScore();
    CommandLog log;
    processor.AddCommandListener(&log);
    processor.GetVoiceCatalogue() = CatalogueOf({});
    processor.setPlayConfigDetails(0, 2, kRate, kBlock);
    processor.prepareToPlay(kRate, kBlock);
    ASSERT_TRUE(log.Holds(StateCommands::NoVoiceLoaded));
    ASSERT_FALSE(track.HasVoiceAndAnalyzer());

    // The new voice has to be in the catalogue before the download is announced, because the
    // announcement applies the state again and looks for a voice then.
    processor.GetVoiceCatalogue() = CatalogueOf({MakeVoice("Arrived")});
    log.ids.clear();
    // The calls go through the listener interface, the way a download manager makes them.
    SpeakerDataDownloadManager::Listener& downloads = processor;
    downloads.VoiceDownloaded("Arrived.nvv", "1.0.0");
    // The order counts: the state is back before the editor hears of the download, so it finds the
    // new voice already on the track.
    EXPECT_EQ(log.ids, (std::vector<StateCommands>{StateCommands::StateLoaded, StateCommands::VoiceDownloaded}));
    EXPECT_EQ(track.GetVoiceInformation()["CharacterName"].toString(), "Arrived");
    ASSERT_TRUE(PumpMessagesUntil([&track] { return !track.IsVoiceCheckRunning(); }));
    EXPECT_TRUE(track.HasVoiceAndAnalyzer());

    // A track that has its voice keeps it.
    log.ids.clear();
    downloads.VoiceDownloaded("Other.nvv", "1.0.0");
    downloads.SpeakerImageDownloaded();
    downloads.VoiceDownloadFailed("Broken.nvv", "1.0.0");
    // Three calls give three commands. StateLoaded is not among them, because a track with a voice
    // does not have its state applied again.
    EXPECT_EQ(log.ids, (std::vector<StateCommands>{StateCommands::VoiceDownloaded, StateCommands::VoiceListChanged,
                                                   StateCommands::VoiceDownloadFailed}));
    EXPECT_EQ(track.GetVoiceInformation()["CharacterName"].toString(), "Arrived");
    // The log is declared after the processor and so is destroyed before it; it has to be
    // unregistered while it still exists.
    processor.RemoveCommandListener(&log);
}

}  // namespace cantelo
