#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/news/NewsInfoButton.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/tests/DialogTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

juce::String VoiceStatus(PluginContentWindow& window) {
    return window.Content().GetStatusBar().GetText();
}

}  // namespace

TEST(PluginContentVoice, AVoiceNotInstalledIsNotSelectable) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::ValueTree missing = SongTrackTesting::MakeVoice("Gone", "ja_JP", "2.0.0");
    const SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({missing}).speakers.front();
    // The folder goes after the catalogue entry is made, so the speaker still lists a voice whose
    // files are no longer on disk.
    ASSERT_TRUE(GetVoiceInstallFolder(speaker.voices.front(), SongTrackTesting::VoicesFolder()).deleteRecursively());
    // A ValueTree is a handle to shared data, so a plain copy would follow later changes to the
    // track. The deep copy keeps the old state for the comparison.
    const juce::ValueTree before = window.Track().GetVoiceInformation().createCopy();
    EXPECT_FALSE(window.Content().SelectVoice(speaker, speaker.voices.front()));
    EXPECT_EQ(VoiceStatus(window), "Not Selectable: Gone");
    EXPECT_TRUE(window.Track().GetVoiceInformation().isEquivalentTo(before));

    // A voice the speaker does not list, and a speaker of another kind, give false quietly.
    window.Content().ClearStatusMessage(0);
    // The changes are made on copies, because the second case below passes the original speaker
    // again.
    SpeakerInformation_V2 talker = speaker;
    talker.kind = 2;
    EXPECT_FALSE(window.Content().SelectVoice(talker, speaker.voices.front()));
    VoiceInformation_V2 unlisted = speaker.voices.front();
    unlisted.version = "9.9.9";
    EXPECT_FALSE(window.Content().SelectVoice(speaker, unlisted));
}

TEST(PluginContentVoice, AVoiceOfTheSameLanguagesLoadsWithoutReassigningAndAFailedLoadClearsTheBox) {
    PluginContentWindow window(MakeStandInPluginTrack());
    Singer& track = window.Track();
    const juce::ValueTree same = SongTrackTesting::MakeVoice("Twin", "ja_JP");
    const SpeakerInformation_V2 twin = SongTrackTesting::CatalogueOf({same}).speakers.front();
    // With an empty history, the undo step read below must come from this selection.
    track.GetUndoManager().clearUndoHistory();
    EXPECT_TRUE(window.Content().SelectVoice(twin, twin.voices.front()));
    // SelectVoice can return true while the voice check is still running, so the track's state is
    // read once the check has ended.
    TestWindow::PumpUntil([&] { return !track.IsVoiceCheckRunning(); });
    EXPECT_EQ(track.GetVoiceInformation()["CharacterName"].toString(), "Twin");
    // A change of note languages would lie on top as a step of its own. Finding the load as the
    // next step to undo shows that no notes were reassigned.
    EXPECT_EQ(track.GetUndoManager().getUndoDescription(), "Load Voice");

    // The test language data cannot read English: the voice does not load, the status bar
    // names the lyric data, and the track keeps its voice and its undo history.
    const juce::ValueTree english = SongTrackTesting::MakeVoice("Anglo", "en_US");
    const SpeakerInformation_V2 anglo = SongTrackTesting::CatalogueOf({english}).speakers.front();
    EXPECT_FALSE(window.Content().SelectVoice(anglo, anglo.voices.front()));
    EXPECT_EQ(VoiceStatus(window), "Could not load 'Anglo': the lyric data in " +
                                       SongTrackTesting::InstallFolder().getChildFile("dic/Singer").getFullPathName() +
                                       " is missing or incomplete.");
    // After a failed load the box and the track differ on purpose: the box shows no selection
    // while the track still sings with Twin.
    EXPECT_EQ(window.Content().GetVoiceBox().GetSelectedVoiceText(), "");
    EXPECT_EQ(track.GetVoiceInformation()["CharacterName"].toString(), "Twin");
    EXPECT_EQ(track.GetUndoManager().getUndoDescription(), "Load Voice");
}

// A voice file changed after its catalogue record was made fails its check: the status
// bar names the file and the track keeps the voice it has.
TEST(PluginContentVoice, AVoiceWhoseFileFailsItsCheckIsNamed) {
    PluginContentWindow window(MakeStandInPluginTrack());
    Singer& track = window.Track();
    const juce::ValueTree before = track.GetVoiceInformation().createCopy();
    const juce::ValueTree altered = SongTrackTesting::MakeVoice("Altered", "ja_JP");
    const SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({altered}).speakers.front();
    const VoiceInformation_V2& voice = speaker.voices.front();
    ASSERT_TRUE(GetVoiceInstallFolder(voice, SongTrackTesting::VoicesFolder())
                    .getChildFile(voice.voiceFileName)
                    .appendText(" changed"));
    EXPECT_FALSE(window.Content().SelectVoice(speaker, voice));
    // The refusal is already known from the return value; pumping lets pending messages run before
    // the status text and the track are read.
    TestWindow::Pump(100);
    EXPECT_TRUE(VoiceStatus(window).contains("Altered.nvv")) << VoiceStatus(window);
    EXPECT_TRUE(VoiceStatus(window).contains("failed")) << VoiceStatus(window);
    EXPECT_TRUE(track.GetVoiceInformation().isEquivalentTo(before));
}

TEST(PluginContentVoice, DeleteVoiceRemovesOnlyTheVoiceVersionFolder) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File voices = SongTrackTesting::VoicesFolder();
    const juce::ValueTree kept = SongTrackTesting::MakeVoice("Keep", "ja_JP", "1.0.0");
    const juce::ValueTree dropped = SongTrackTesting::MakeVoice("Keep", "ja_JP", "1.1.0");
    const SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({kept, dropped}).speakers.front();
    // The indexes rely on the catalogue putting both versions under one speaker in the order
    // given: 0 is 1.0.0, which stays, and 1 is 1.1.0, which goes.
    const juce::File keptFolder = GetVoiceInstallFolder(speaker.voices[0], voices);
    const juce::File droppedFolder = GetVoiceInstallFolder(speaker.voices[1], voices);
    ASSERT_TRUE(droppedFolder.isDirectory());
    window.Content().DeleteVoice({speaker.voices[1]});
    EXPECT_FALSE(droppedFolder.exists());
    EXPECT_TRUE(keptFolder.isDirectory());
    // The delete stops at the version's own folder and leaves the folder above it in place.
    EXPECT_TRUE(droppedFolder.getParentDirectory().isDirectory());
    EXPECT_EQ(VoiceStatus(window), "Voice files have been deleted.");

    // File names and versions that must not be turned into a folder to delete. As a path part,
    // ".." climbs one level, so a recursive delete could reach other versions or the whole voices
    // folder; a name with a slash adds a level of its own.
    struct Unsafe {
        const char* file;
        const char* version;
    };
    for (const Unsafe u : {Unsafe{"../Keep.vdb", "1.0.0"}, Unsafe{"Keep.vdb", ".."}, Unsafe{"Keep.vdb", ""},
                           Unsafe{"", "1.0.0"}, Unsafe{"..", "1.0.0"}, Unsafe{"a/b.vdb", "1.0.0"}}) {
        SCOPED_TRACE(juce::String(u.file) + " " + u.version);
        VoiceInformation_V2 voice = speaker.voices[0];
        voice.voiceFileName = u.file;
        voice.version = u.version;
        // Clearing the bar in each round makes sure the error text read below was set by this row
        // and not left over from the one before.
        window.Content().ClearStatusMessage(0);
        window.Content().DeleteVoice({voice});
        EXPECT_EQ(VoiceStatus(window), "Error in deleting voice files.");
        EXPECT_TRUE(keptFolder.isDirectory());
        EXPECT_TRUE(voices.isDirectory());
    }
}

namespace {

// The check runs off the message thread; its answer is offered once it is in.
void CheckAndWait(PluginContent& content, bool automatic) {
    content.CheckForUpdate(automatic);
    // A failed ASSERT leaves just this helper and not the calling test, so callers still check for
    // the question themselves.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !content.IsCheckingForUpdate(); }));
}

}  // namespace

TEST(PluginContentUpdate, AnIgnoredVersionIsSilentOnlyWhenAutomatic) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    int queries = 0;
    content.onQueryLatestVersion = [&](juce::String& version) {
        ++queries;
        version = "2.0.0.0";
        return true;
    };
    Config::GetInstance().SetAppVersionIgnoringUpdate("2.0.0.0");
    CheckAndWait(content, true);
    // Ignoring a version silences the question, not the lookup: the service was still asked once.
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(content.GetUpdateQuestion(), nullptr);

    CheckAndWait(content, false);
    ASSERT_NE(content.GetUpdateQuestion(), nullptr);
    EXPECT_EQ(DialogTesting::AlertButtonTexts(*content.GetUpdateQuestion()), juce::StringArray({"OK", "Cancel"}));
    DialogTesting::PressAlertButton(*content.GetUpdateQuestion(), "Cancel");
    EXPECT_EQ(content.GetInstallerDownload(), nullptr);

    Config::GetInstance().SetAppVersionIgnoringUpdate("1.0.0.0");
    CheckAndWait(content, true);
    ASSERT_NE(content.GetUpdateQuestion(), nullptr);
    EXPECT_EQ(content.GetUpdateQuestion()->getName(), "Cantelo");
    EXPECT_EQ(DialogTesting::AlertButtonTexts(*content.GetUpdateQuestion()), juce::StringArray({"OK", "Cancel", "Ignore"}));
    DialogTesting::PressAlertButton(*content.GetUpdateQuestion(), "Ignore");
    EXPECT_EQ(Config::GetInstance().GetAppVersionIgnoringUpdate(), "2.0.0.0");
    Config::GetInstance().SetAppVersionIgnoringUpdate("");
}

TEST(PluginContentUpdate, UpToDateIsSaidOnlyWhenAsked) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    content.CheckForUpdate(false);  // no query set: nothing at all
    TestWindow::Pump(40);
    EXPECT_EQ(DialogTesting::ShownAlert(), nullptr);
    // Returning false means there is no newer version to offer; the version argument is left
    // untouched.
    content.onQueryLatestVersion = [](juce::String&) { return false; };
    CheckAndWait(content, true);
    // An alert could appear a little after the check ends, so the loop gets time to show one
    // before its absence is tested.
    TestWindow::Pump(40);
    EXPECT_EQ(DialogTesting::ShownAlert(), nullptr);
    CheckAndWait(content, false);
    ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
    EXPECT_TRUE(DialogTesting::ShownAlert()->getAccessibilityHandler() == nullptr ||
                DialogTesting::ShownAlert()->findParentComponentOfClass<juce::Component>() == nullptr);
    EXPECT_TRUE(DialogTesting::AlertButtonTexts(*DialogTesting::ShownAlert()).contains("OK"));
    DialogTesting::PressAlertButton(*DialogTesting::ShownAlert(), "OK");
}

TEST(PluginContentUpdate, OkDownloadsTheInstallerIntoTheDocumentsFolderWithProgress) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    const juce::TemporaryFile source;
    // 2 << 20 is 2,097,152 bytes, filled with zeros. The temporary file holding them is deleted
    // with its object, so that object has to outlive the download.
    juce::MemoryBlock bytes(2 << 20, true);
    ASSERT_TRUE(source.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
    juce::File askedFolder;
    content.onQueryLatestVersion = [](juce::String& version) {
        version = "9.0.0.0";
        return true;
    };
    content.onDownloadInstaller = [&](const juce::File& folder) {
        askedFolder = folder;
        folder.createDirectory();
        // A URL made from a local file lets a real download task run without a server.
        return juce::URL(source.getFile()).downloadToFile(folder.getChildFile("installer.bin"),
                                                          juce::URL::DownloadTaskOptions());
    };
    CheckAndWait(content, false);
    ASSERT_NE(content.GetUpdateQuestion(), nullptr);
    DialogTesting::PressAlertButton(*content.GetUpdateQuestion(), "OK");
    // Pressing OK does not yield the download at once; the content holds it some time later, so
    // the test waits for it.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return content.GetInstallerDownload() != nullptr; }));
    EXPECT_EQ(askedFolder, Config::GetInstance().GetDocumentsDirectory());
    // The path is taken now because the download object is gone after the cancel, when the file's
    // absence is checked.
    const juce::File target = content.GetInstallerDownload()->getTargetLocation();
    EXPECT_TRUE(content.GetProgress().isVisible());
    EXPECT_EQ(content.GetProgress().GetCancelCommand(), PluginContent::CancelInstallerDownload);
    // The overlay of a download started off the message thread, as the user sees it.
    EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_installer_download_progress"));
    // Cancel drops the download and its file.
    content.handleCommandMessage(PluginContent::CancelInstallerDownload);
    EXPECT_EQ(content.GetInstallerDownload(), nullptr);
    EXPECT_FALSE(target.exists());
}

TEST(PluginContentNews, TheNewsButtonOpensTheNewsBoxBesideTheRightEdge) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    window.Click(content.GetNewsButton());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return content.GetNewsBox() != nullptr; }));
    const juce::Rectangle<int> box = content.GetNewsBox()->getBounds();
    EXPECT_LE(box.getRight(), content.getWidth());
    EXPECT_GE(box.getY(), 34);
    EXPECT_LE(box.getWidth(), 400 + 40);
    content.GetNewsBox()->dismiss();
    // Gives messages posted by the dismissal time to run while the window still exists.
    TestWindow::Pump(60);
}

TEST(PluginContentTempo, TheHintFollowsTheRoundedTempoAndTheRange) {
    struct Case {
        int lower;
        int upper;
        double tempo;
        bool hint;
    };
    // The tempo is rounded before it is compared, and both bounds belong to the range: 140.4
    // becomes 140 and is inside, 140.6 becomes 141 and is outside, 99.5 becomes 100 and is inside,
    // 99.4 becomes 99 and is outside. Equal bounds, as in 120 to 120, count as no recommendation,
    // so neither 20 nor 300 gives a hint.
    for (const Case c : {Case{100, 140, 140.4, false}, Case{100, 140, 140.6, true}, Case{100, 140, 99.5, false},
                         Case{100, 140, 99.4, true}, Case{120, 120, 20.0, false}, Case{120, 120, 300.0, false}}) {
        SCOPED_TRACE(c.tempo);
        PluginSongTrack track = MakeStandInPluginTrack();
        // The range is set before the track is moved into the window; after the move this local
        // must not be used for it.
        track.speakers.front().lowerBpm = c.lower;
        track.speakers.front().upperBpm = c.upper;
        PluginContentWindow window(std::move(track));
        juce::ValueTree mark("Sound");
        mark.setProperty(ScoreIds::Tempo, c.tempo, nullptr);
        window.Content().CheckRecommendedTempo(mark);
        // A new window per case means that a hint from the previous case cannot be read here;
        // without a hint the text stays empty.
        EXPECT_EQ(VoiceStatus(window), c.hint ? juce::String("This voice library sings most naturally between " +
                                                             juce::String(c.lower) + " and " + juce::String(c.upper) +
                                                             " BPM.")
                                              : juce::String());
    }
}

}  // namespace cantelo
