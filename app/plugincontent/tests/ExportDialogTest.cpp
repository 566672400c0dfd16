/*
 * Checks which file the export dialog aims at, when it asks before replacing one, and how it sits
 * in the content's dialog layer. The asking tests put a real file in a shared export folder, click
 * through the dialog in a test window and count the callbacks. The last chooser folder lives in
 * the global Config, so tests that depend on it set it before making a dialog. Alerts and their
 * answers travel through the message loop, which the tests therefore pump before checking.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/DialogTestSupport.h"

namespace cantelo {

namespace {

// Calls are counted rather than flagged, so an export or a cancel delivered twice would fail the
// checks.
struct ExportCall {
    juce::File file;
    bool timing = false;
    int bitDepth = 0;
    int exports = 0;
    int cancels = 0;
};

// The callbacks hold a reference to the call, so it has to outlive the dialog; the tests declare
// it first.
void Record(ExportSettingComponent& dialog, ExportCall& call) {
    dialog.onExport = [&call](const juce::File& file, bool timing, int bitDepth) {
        call.file = file;
        call.timing = timing;
        call.bitDepth = bitDepth;
        ++call.exports;
    };
    dialog.onCancel = [&call] { ++call.cancels; };
}

// Creates the folder on each call, which does nothing when it is already there.
juce::File ExportFolder() {
    const juce::File folder = SongTrackTesting::FreezeFolder().getChildFile("exports");
    folder.createDirectory();
    return folder;
}

}  // namespace

TEST(ExportSettingComponent, AChosenNameGetsWavAppendedUnlessItEndsInWav) {
    struct Case {
        const char* chosen;
        const char* shown;
    };
    // The ending is compared with its case and is added, never swapped: "Take.WAV" becomes
    // "Take.WAV.wav" and "take.mp3" becomes "take.mp3.wav", while "song.wav" stays as it is.
    for (const Case c : {Case{"Take.WAV", "Take.WAV.wav"}, Case{"take", "take.wav"}, Case{"take.mp3", "take.mp3.wav"},
                         Case{"song.wav", "song.wav"}}) {
        ExportSettingComponent dialog("Export");
        dialog.OnFileChosen(ExportFolder().getChildFile(c.chosen));
        EXPECT_EQ(dialog.GetTargetFile(), ExportFolder().getChildFile(c.shown)) << c.chosen;
        // Choosing a file also makes its folder the one the next chooser opens in.
        EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), ExportFolder().getFullPathName());
    }
    ExportSettingComponent dialog("Export");
    const juce::String before = dialog.GetPathField().getText();
    // An empty file is what a dismissed chooser returns; the path already in the field must
    // survive it.
    dialog.OnFileChosen(juce::File());
    EXPECT_EQ(dialog.GetPathField().getText(), before);
}

TEST(ExportSettingComponent, SuggestsExportWavInTheLastChooserFolder) {
    // Set before the dialog is made, because the suggested path is already there right after
    // construction.
    Config::GetInstance().SetDefaultChooserDir(ExportFolder().getFullPathName());
    ExportSettingComponent dialog("Export");
    EXPECT_EQ(dialog.GetTargetFile(), ExportFolder().getChildFile("export.wav"));
    EXPECT_EQ(dialog.GetBitDepth(), 16);
    dialog.GetBitDepthBox().setSelectedId(24, juce::dontSendNotification);
    EXPECT_EQ(dialog.GetBitDepth(), 24);
    // Id 0 leaves the combo box with nothing selected, and the depth then falls back to 16.
    dialog.GetBitDepthBox().setSelectedId(0, juce::dontSendNotification);
    EXPECT_EQ(dialog.GetBitDepth(), 16);
    EXPECT_EQ(dialog.GetBitDepthBox().getTitle(), "Bit Depth");
}

TEST(ExportSettingComponent, OnlyATypedPathThatExistsIsAskedAbout) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File existing = ExportFolder().getChildFile("export.wav");
    ASSERT_TRUE(existing.replaceWithText("RIFF"));
    Config::GetInstance().SetDefaultChooserDir(ExportFolder().getFullPathName());

    // The suggested path exists: the question comes first; OK exports, Cancel cancels.
    for (const int answer : {1, 0}) {
        ExportCall call;
        ExportSettingComponent dialog("Export");
        Record(dialog, call);
        window.addAndMakeVisible(dialog);
        window.Click(dialog.GetActionButton());
        // The alert does not open within the click itself, so messages are pumped until it shows;
        // the assertion also guards the pointer used next.
        ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
        EXPECT_EQ(DialogTesting::ShownAlert()->getName(), "Confirm Save As");
        DialogTesting::ShownAlert()->exitModalState(answer);
        // Leaving the modal state only queues the callback, which runs while messages are pumped.
        TestWindow::Pump(60);
        EXPECT_EQ(call.exports, answer);
        EXPECT_EQ(call.cancels, 1 - answer);
        if (answer == 1) {
            EXPECT_EQ(call.file, existing);
            EXPECT_EQ(call.bitDepth, 16);
        }
    }
    // Picked in the chooser (which asked itself): no second question.
    ExportCall call;
    ExportSettingComponent dialog("Export");
    Record(dialog, call);
    window.addAndMakeVisible(dialog);
    // Tells the dialog that the chooser has already confirmed exactly this file.
    dialog.OnFileChosen(existing);
    window.Click(dialog.GetActionButton());
    // Gives an unwanted alert time to appear, so that finding none means something.
    TestWindow::Pump(60);
    EXPECT_EQ(DialogTesting::ShownAlert(), nullptr);
    EXPECT_EQ(call.exports, 1);
    // A typed path that does not exist is not asked about either; Cancel cancels.
    dialog.GetPathField().setText(ExportFolder().getChildFile("new.wav").getFullPathName(), juce::sendNotification);
    window.Click(dialog.GetCancelButton());
    EXPECT_EQ(call.cancels, 1);
    existing.deleteFile();
}

// The chooser asked only about the file picked there: an existing file the export would
// write in its place (the pick with ".wav" added, or a path typed in after the pick) is
// asked about; Cancel there replaces nothing.
TEST(ExportSettingComponent, AnExistingFileTheChooserDidNotConfirmIsAskedAbout) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File existing = ExportFolder().getChildFile("take1.wav");
    ASSERT_TRUE(existing.replaceWithText("RIFF"));
    struct Case {
        const char* picked;
        const char* typed;  // after the pick; none when null
    };
    // Both cases end at take1.wav, which the chooser never confirmed: the first picked "take1" and
    // gained the ending, the second confirmed other.wav and was then retyped.
    for (const Case c : {Case{"take1", nullptr}, Case{"other.wav", "take1.wav"}}) {
        SCOPED_TRACE(c.picked);
        ExportCall call;
        ExportSettingComponent dialog("Export");
        Record(dialog, call);
        window.addAndMakeVisible(dialog);
        dialog.OnFileChosen(ExportFolder().getChildFile(c.picked));
        if (c.typed != nullptr)
            dialog.GetPathField().setText(ExportFolder().getChildFile(c.typed).getFullPathName(),
                                          juce::sendNotification);
        EXPECT_EQ(dialog.GetTargetFile(), existing);
        window.Click(dialog.GetActionButton());
        ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
        EXPECT_EQ(DialogTesting::ShownAlert()->getName(), "Confirm Save As");
        DialogTesting::ShownAlert()->exitModalState(0);
        TestWindow::Pump(60);
        // Nothing may be exported after the refusal, and the single cancel shows that the dialog
        // was told.
        EXPECT_EQ(call.exports, 0);
        EXPECT_EQ(call.cancels, 1);
    }
    existing.deleteFile();
}

TEST(PluginContentDialogs, TheExportDialogShowsInTheDialogLayer) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    int exports = 0;
    ExportSettingComponent& dialog = content.ShowExportDialog([&exports](const juce::File&, bool, int) { ++exports; });
    DialogBasePanel& layer = content.GetDialogPanel();
    EXPECT_TRUE(layer.isVisible());
    EXPECT_TRUE(layer.isAlwaysOnTop());
    EXPECT_EQ(layer.getBounds(), content.getLocalBounds());
    // These bounds match a 400 x 255 dialog centred in 1024 x 576: (1024 - 400) / 2 is 312, and
    // (576 - 255) / 2 is 160.5, rounded up to 161.
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(312, 161, 400, 255));
    // A name not used for an existing file keeps the replace question away, so one click both
    // exports and closes the layer.
    dialog.GetPathField().setText(ExportFolder().getChildFile("fresh.wav").getFullPathName(), juce::sendNotification);
    window.Click(dialog.GetActionButton());
    EXPECT_FALSE(layer.isVisible());
    EXPECT_EQ(exports, 1);
}

}  // namespace cantelo
