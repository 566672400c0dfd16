/*
 * Checks how PluginContent answers messages: numbered commands handed straight to
 * handleCommandMessage, and the two voice check calls. Tests open a PluginContentWindow, send
 * something, then read the status bar, progress, control panel or voice box. Status texts set by a
 * command can be read at once, whereas position refreshes, the end of a freeze, the start of a
 * download and voice check results need the message loop, so those tests pump it first.
 */
#include <gtest/gtest.h>

#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/LoadingSpinnerComponent.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

namespace {

// What the status bar should hold after a command. The tag is compared with GetValue; the
// preparing notice carries 1, which lets a later command clear that notice and leave others alone.
struct ShownMessage {
    StatusBar::Kind kind;
    const char* text;
    int tag;
};

struct MessageRow {
    int id;
    ShownMessage shown;
};

}  // namespace

TEST(PluginContentMessages, EachProcessorCommandShowsItsMessage) {
    const MessageRow rows[] = {
        {12,
         {StatusBar::Kind::Warning,
          "This track is assigned a different voice library because the voice library does not exist in the current "
          "environment.",
          0}},
        {13, {StatusBar::Kind::Progress, "Preparing playback...", 1}},
        {16, {StatusBar::Kind::Failure, "Failed to synthesize.", 0}},
        {17, {StatusBar::Kind::Failure, "No voice is loaded. Please select a voice.", 0}},
        {9, {StatusBar::Kind::Advice, "Track was unlocked.", 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        PluginContentWindow window(MakeStandInPluginTrack());
        PluginContent& content = window.Content();
        // The freeze button starts pressed, so that command 9, the unlock, can be seen releasing
        // it while the other four commands leave it as it is.
        content.GetControlPanel().SetFreezeButtonState(true);
        content.handleCommandMessage(row.id);
        const StatusBar& bar = content.GetStatusBar();
        EXPECT_EQ(bar.GetKind(), row.shown.kind);
        EXPECT_EQ(bar.GetText(), row.shown.text);
        EXPECT_EQ(bar.GetValue(), row.shown.tag);
        if (row.id == 17) EXPECT_TRUE(content.GetVoiceBox().GetSelectedVoiceText().isEmpty());
        EXPECT_EQ(content.GetControlPanel().GetFreezeButton().getToggleState(), row.id != 9);
    }
}

TEST(PluginContentMessages, ReadyClearsOnlyThePreparingNotice) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    const StatusBar& bar = content.GetStatusBar();
    content.handleCommandMessage(13);
    content.handleCommandMessage(14);
    EXPECT_EQ(bar.GetKind(), StatusBar::Kind::None);
    EXPECT_EQ(bar.GetText(), "");

    // The failure replaces the notice before 14 arrives. What is showing now has tag 0 instead of
    // 1, so 14 must leave it, or the user would miss that synthesis failed.
    content.handleCommandMessage(13);
    content.handleCommandMessage(16);
    content.handleCommandMessage(14);
    EXPECT_EQ(bar.GetText(), "Failed to synthesize.");

    content.ShowStatusMessage(StatusBar::Kind::Advice, "shown", 0);
    // A message shown with tag 0 cannot be cleared by tag, so even a request for 0 must not match
    // it.
    content.ClearStatusMessage(0);
    EXPECT_EQ(bar.GetText(), "shown");
}

TEST(PluginContentMessages, AFailedDownloadIsAnErrorNeverADownloadedNotice) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    content.handleCommandMessage(PluginContent::VoiceDownloadFailed);
    const StatusBar& bar = content.GetStatusBar();
    EXPECT_EQ(bar.GetKind(), StatusBar::Kind::Failure);
    EXPECT_TRUE(bar.GetText().startsWith("Failed to download the voice '"));
    EXPECT_FALSE(bar.GetText().contains("Voice downloaded"));

    content.handleCommandMessage(7);
    EXPECT_EQ(bar.GetKind(), StatusBar::Kind::Advice);
    EXPECT_TRUE(bar.GetText().startsWith("Voice downloaded : "));
}

TEST(PluginContentMessages, CancellingTheFreezeUndoesIt) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    // The cast is unchecked and relies on MakeStandInPluginTrack having built the singer on a
    // FakeSingerEngine. The hold must be set before FreezeTrack, so that the freeze is still
    // running when the next lines look at it.
    auto& engine = static_cast<FakeSingerEngine&>(window.Track().GetEngine());
    engine.holdUntilStopped = true;
    content.FreezeTrack();
    EXPECT_EQ(window.Track().GetFreezeState(), FreezeState::kFreezing);
    EXPECT_TRUE(content.GetProgress().isVisible());
    EXPECT_EQ(content.GetProgress().GetMessage(), "Freezing now...");
    EXPECT_EQ(content.GetProgress().GetCancelCommand(), PluginContent::CancelFreeze);
    // Pressed by hand, so that the check after the cancel proves the button was released.
    content.GetControlPanel().SetFreezeButtonState(true);
    content.handleCommandMessage(PluginContent::CancelFreeze);
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return !content.GetProgress().isVisible(); }));
    EXPECT_EQ(window.Track().GetFreezeState(), FreezeState::kNotFrozen);
    EXPECT_FALSE(content.GetControlPanel().GetFreezeButton().getToggleState());

    // An export's cancel stops the synthesis and nothing else.
    content.handleCommandMessage(PluginContent::CancelExport);
    EXPECT_EQ(window.Track().GetFreezeState(), FreezeState::kNotFrozen);
}

TEST(PluginContentMessages, CancellingTheInstallerDownloadDropsItAndItsFile) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    const juce::TemporaryFile source;
    // 4 << 20 is 4 MiB of zeros. They are read through a local file URL, so the test needs no
    // network.
    juce::MemoryBlock bytes(4 << 20, true);
    ASSERT_TRUE(source.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
    const juce::File folder = SongTrackTesting::FreezeFolder().getChildFile("installer");
    folder.createDirectory();
    const juce::File target = folder.getChildFile("installer.bin");
    // The callback creates the download task and the content holds on to it, which is how
    // GetInstallerDownload can report it. The file name must match target, or the check for a
    // leftover file would look in the wrong place.
    content.onDownloadInstaller = [&](const juce::File& into) {
        return juce::URL(source.getFile()).downloadToFile(into.getChildFile("installer.bin"),
                                                          juce::URL::DownloadTaskOptions());
    };
    content.StartInstallerDownload(folder);
    // The task appears once the loop has run, so the test waits for it before cancelling.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return content.GetInstallerDownload() != nullptr; }));
    EXPECT_TRUE(content.GetProgress().isVisible());
    EXPECT_EQ(content.GetProgress().GetCancelCommand(), PluginContent::CancelInstallerDownload);
    content.handleCommandMessage(PluginContent::CancelInstallerDownload);
    EXPECT_EQ(content.GetInstallerDownload(), nullptr);
    EXPECT_FALSE(target.exists());
    folder.deleteRecursively();
}

TEST(PluginContentMessages, PositionMessagesAreCoalescedIntoOneRefresh) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    const int before = content.GetPositionRefreshCount();
    window.status.SetPosition(65.25);
    for (int i = 0; i < 5; ++i) content.handleCommandMessage(1);
    // Five messages in a row merely leave a refresh due; the count must not move until the loop
    // runs.
    EXPECT_EQ(content.GetPositionRefreshCount(), before);
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return content.GetPositionRefreshCount() > before; }));
    // The extra 100 ms give a second refresh the chance to turn up, which the exact count would
    // then catch.
    TestWindow::Pump(100);
    EXPECT_EQ(content.GetPositionRefreshCount(), before + 1);
    // 65.25 seconds reads as 1 minute, 5 seconds and 250 milliseconds.
    EXPECT_EQ(content.GetControlPanel().GetReadOut(plugincontent::ControlPanel::PositionReadOut).getText(),
              "001:05.250");
}

TEST(PluginContentMessages, VoiceCheckMessagesForADeletedContentDoNothing) {
    PluginContentWindow window(MakeStandInPluginTrack());
    // The results of both calls travel through the message loop. Deleting the content before
    // pumping leaves them without a receiver, and delivering them must not touch the deleted
    // object.
    window.Content().VoiceHashCheckStarted();
    window.Content().VoiceHashCheckCompleted(false);
    window.content.reset();
    TestWindow::Pump(60);
    window.Reopen();
    window.Content().VoiceHashCheckStarted();
    TestWindow::Pump(60);
    EXPECT_TRUE(window.Content().GetLoadingSpinner().isVisible());
    // Read before the check fails, because the failure empties the box and the expected text needs
    // the name.
    const juce::String shown = window.Content().GetVoiceBox().GetSelectedVoiceText();
    ASSERT_TRUE(shown.isNotEmpty());
    window.Content().VoiceHashCheckCompleted(false);
    TestWindow::Pump(60);
    EXPECT_FALSE(window.Content().GetLoadingSpinner().isVisible());
    // The failed check names the voice whose files failed it.
    EXPECT_EQ(window.Content().GetStatusBar().GetText(),
              "The files of '" + shown + "' failed their check. Please select another voice.");
    EXPECT_EQ(window.Content().GetVoiceBox().GetSelectedVoiceText(), "");
}

}  // namespace cantelo
