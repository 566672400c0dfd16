/*
 * Runs the four export settings dialogs through real windows and simulated clicks, and checks
 * their defaults, their layout, the target path they derive and the result they close with. A test
 * first calls DialogFolder, which empties a folder and makes it the default for choosers, then
 * builds the settings component and wraps it in a ShownDialog. Clicks go to the component's
 * buttons, AnswerConfirmation deals with the question about an existing file, and Closed waits for
 * the result: 1 to export, 0 for a cancel. The dialogs only collect settings, so the files here
 * are placed by the tests themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/common/Config.h"
#include "app/hostfiles/MobileFileExportSettingComponent.h"
#include "app/hostfiles/TrackDataExportSettingComponent.h"
#include "app/hostfiles/WavExportSettingComponent.h"
#include "app/hostfiles/WavPerTrackExportSettingComponent.h"
#include "app/hostfiles/tests/ExportDialogTesting.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace ExportDialogTesting;

namespace {

// The settings component in a modal dialog window as the launchers open it, with the
// result the window ended with (-1 while it is open).
struct ShownDialog {
    // The window does not own the content, so the component has to outlive this object: declare it
    // first in the test, and it is destroyed last.
    explicit ShownDialog(juce::Component& content) {
        juce::DialogWindow::LaunchOptions options;
        options.content.setNonOwned(&content);
        options.dialogTitle = "Export Settings";
        options.dialogBackgroundColour = content.findColour(LookAndFeel_NW::Background);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = false;
        options.resizable = false;
        window = options.launchAsync();
        // The callback writes into this object when the modal state ends, which is how the result
        // outlives the window.
        juce::ModalComponentManager::getInstance()->attachCallback(
            window, juce::ModalCallbackFunction::create([this](int value) { result = value; }));
        // The launch is asynchronous, and a click needs a window that is on screen, so the
        // constructor returns only after the window shows or the wait times out.
        PumpMessagesUntil([this] { return window != nullptr && window->isShowing(); });
        PumpMessages(60);
    }
    // A window launched this way deletes itself once dismissed, and the safe pointer is then null,
    // which makes the delete a no-op. It matters when a failed assertion leaves the test with the
    // dialog still open.
    ~ShownDialog() { delete window.getComponent(); }
    bool Closed() {
        // Any result from 0 up means closed, as -1 stands for open. False comes back after the
        // time-out, for instance when an unexpected question holds the dialog open.
        return PumpMessagesUntil([this] { return result >= 0; });
    }

    juce::Component::SafePointer<juce::DialogWindow> window;
    int result = -1;
};

// Call it before a dialog is built, since the default target comes from the chooser folder set
// here. Config is one object for the whole process, so each test has to set the folder anew.
juce::File DialogFolder() {
    // The test process's own folder: runs side by side never share it.
    const juce::File folder = SongTrackTesting::InstallFolder().getSiblingFile("export-dialogs");
    // A file left by an earlier test could bring up a question the next test does not expect.
    folder.deleteRecursively();
    folder.createDirectory();
    Config::GetInstance().SetDefaultChooserDir(folder.getFullPathName());
    return folder;
}

// Answers the "Confirm Save As" box with the button of the text; false when none shows.
bool AnswerConfirmation(const juce::String& button, const juce::String& screenshot = {}) {
    // The box appears some time after the click on OK, so it is waited for rather than looked up
    // once. False also comes back when the box has no button with that text.
    if (!PumpMessagesUntil([] { return TopmostWindow<juce::AlertWindow>() != nullptr; })) return false;
    auto* box = TopmostWindow<juce::AlertWindow>();
    EXPECT_EQ(box->getName(), "Confirm Save As");
    // The picture has to be taken before the click, which closes the box.
    if (screenshot.isNotEmpty()) SaveScreenshot(Picture(*box), screenshot);
    juce::Button* answer = ButtonOf(*box, button);
    if (answer == nullptr) return false;
    ClickComponent(*answer);
    return true;
}

}  // namespace

TEST(WavExportSettingComponent, StartsAtSixteenBitsFortyEightKilohertzStereoAndTheLoopOnlyWithALoop) {
    TestWindow main(960, 720);
    const juce::File folder = DialogFolder();
    // A loop whose start equals its end is no loop: the loop choice is disabled and the entire
    // project is ticked instead.
    WavExportSettingComponent withoutLoop({2.0, 2.0});
    EXPECT_EQ(withoutLoop.getWidth(), 400);
    EXPECT_EQ(withoutLoop.getHeight(), 400);
    WavFormatSection& format = withoutLoop.GetFormat();
    EXPECT_EQ(format.GetBitsPerSample(), 16);
    EXPECT_EQ(format.GetSampleRate(), 48000.0);
    EXPECT_FALSE(format.IsMono());
    EXPECT_FALSE(format.GetBetweenLoop().isEnabled());
    EXPECT_TRUE(format.GetEntireProject().getToggleState());
    EXPECT_EQ(withoutLoop.GetPath(), folder.getChildFile("export.wav").getFullPathName());
    EXPECT_EQ(withoutLoop.GetPathRow().GetLabel().getName(), "FilePathLabel");
    EXPECT_EQ(withoutLoop.GetPathRow().GetBrowseButton().getTitle(), "Choose an export file");
    EXPECT_EQ(format.GetSampleRateBox().getTitle(), "Sample rate");
    // With the entire project ticked the range runs from 0 to the length passed in, here 12.5 s.
    const auto whole = format.MakeSettings({{folder.getChildFile("a.wav"), -1}}, 12.5);
    EXPECT_EQ(whole.start, 0.0);
    EXPECT_EQ(whole.end, 12.5);

    // A real loop is ticked without any click, so the range below is 1.5 to 4.0 and the length of
    // 12.5 is ignored.
    WavExportSettingComponent withLoop({1.5, 4.0});
    WavFormatSection& looped = withLoop.GetFormat();
    EXPECT_TRUE(looped.GetBetweenLoop().isEnabled());
    EXPECT_TRUE(looped.GetBetweenLoop().getToggleState());
    // The item ids carry the values themselves for bit depth and sample rate, while for the
    // channels id 1 means mono. No messages are pumped before MakeSettings, so it has to see the
    // new choices at once.
    looped.GetBitDepthBox().setSelectedId(32);
    looped.GetSampleRateBox().setSelectedId(44100);
    looped.GetChannelBox().setSelectedId(1);
    const auto settings = looped.MakeSettings({{folder.getChildFile("a.wav"), -1}}, 12.5);
    EXPECT_EQ(settings.start, 1.5);
    EXPECT_EQ(settings.end, 4.0);
    EXPECT_EQ(settings.bitsPerSample, 32);
    EXPECT_EQ(settings.sampleRate, 44100.0);
    EXPECT_TRUE(settings.mono);

    // A file picked without an extension gets ".wav", and its folder is remembered.
    const juce::File other = folder.getChildFile("picked");
    other.createDirectory();
    withLoop.OnFileChosen(other.getChildFile("mix"));
    EXPECT_EQ(withLoop.GetPath(), other.getChildFile("mix.wav").getFullPathName());
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), other.getFullPathName());
    // An empty file is what a cancelled chooser hands over; it must leave the path as it was.
    withLoop.OnFileChosen(juce::File());
    EXPECT_EQ(withLoop.GetPath(), other.getChildFile("mix.wav").getFullPathName()) << "a cancelled chooser";

    ShownDialog shown(withLoop);
    // Stops here on failure, because the picture below dereferences the window.
    ASSERT_NE(shown.window, nullptr);
    SaveScreenshot(Picture(*shown.window), "wav_export_dialog");
    ClickComponent(withLoop.GetCancelButton());
    ASSERT_TRUE(shown.Closed());
    EXPECT_EQ(shown.result, 0);
}

TEST(WavExportSettingComponent, OkAsksBeforeReplacingAFileTheUserDidNotPick) {
    TestWindow main(960, 720);
    const juce::File folder = DialogFolder();
    // The question depends on this file being there, so the test cannot go on without it. Each
    // block below builds a new dialog, as the confirmed file is remembered per dialog.
    ASSERT_TRUE(folder.getChildFile("export.wav").replaceWithText("an earlier mix"));
    {
        // The default path exists: Cancel in the question cancels the export.
        WavExportSettingComponent dialog({0.0, 0.0});
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        ASSERT_TRUE(AnswerConfirmation("Cancel", "wav_export_confirm_save_as"));
        ASSERT_TRUE(shown.Closed());
        EXPECT_EQ(shown.result, 0);
    }
    {
        WavExportSettingComponent dialog({0.0, 0.0});
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        ASSERT_TRUE(AnswerConfirmation("OK"));
        ASSERT_TRUE(shown.Closed());
        // OK in the question accepts the export, so the settings dialog closes with 1 and not with
        // the 0 of the block above.
        EXPECT_EQ(shown.result, 1);
    }
    {
        // Picked with the chooser (which asked already): no second question.
        WavExportSettingComponent dialog({0.0, 0.0});
        dialog.OnFileChosen(folder.getChildFile("export.wav"));
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        // No answer is given to any question here; if one came up, Closed would time out and fail
        // the assertion.
        ASSERT_TRUE(shown.Closed());
        EXPECT_EQ(shown.result, 1);
    }
    {
        // Typed into the label after a pick: the typed file was not confirmed, so it is asked about.
        WavExportSettingComponent dialog({0.0, 0.0});
        dialog.OnFileChosen(folder.getChildFile("new.wav"));
        EXPECT_EQ(dialog.GetPathRow().GetConfirmedFile(), folder.getChildFile("new.wav"));
        dialog.GetPathRow().GetLabel().setText(folder.getChildFile("export.wav").getFullPathName(),
                                               juce::sendNotification);
        PumpMessages();
        // Typing over the path clears the confirmed file. Were "new.wav" kept, a later return to
        // that name would count as confirmed although the user typed it.
        EXPECT_EQ(dialog.GetPathRow().GetConfirmedFile(), juce::File());
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        ASSERT_TRUE(AnswerConfirmation("OK"));
        ASSERT_TRUE(shown.Closed());
        EXPECT_EQ(shown.result, 1);
    }
    {
        WavExportSettingComponent dialog({0.0, 0.0});
        // Nothing exists under this name, so OK closes the dialog at once even though the path was
        // typed and never confirmed.
        dialog.GetPathRow().GetLabel().setText(folder.getChildFile("typed.wav").getFullPathName(),
                                               juce::sendNotification);
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        ASSERT_TRUE(shown.Closed());
        EXPECT_EQ(shown.result, 1);
        EXPECT_EQ(dialog.GetTarget(), folder.getChildFile("typed.wav"));
    }
    {
        // Picked without ".wav": the save dialog asked about "export", not about the
        // "export.wav" the export writes.
        WavExportSettingComponent dialog({0.0, 0.0});
        dialog.OnFileChosen(folder.getChildFile("export"));
        // The confirmed file and the target now differ by the added extension, and the target
        // exists, so the pick does not spare the user the question.
        EXPECT_EQ(dialog.GetTarget(), folder.getChildFile("export.wav"));
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        ASSERT_TRUE(AnswerConfirmation("Cancel"));
        ASSERT_TRUE(shown.Closed());
        EXPECT_EQ(shown.result, 0);
    }
    // Typed without ".wav", or with it in capitals: the file the export writes is the one asked about.
    ASSERT_TRUE(folder.getChildFile("song.WAV").replaceWithText("a capital mix"));
    // The extension is compared without regard to case: "export" becomes "export.wav", while
    // "song.WAV" stays and does not turn into "song.WAV.wav". Both targets exist, so each round
    // must bring up the question.
    for (const auto& [typed, written] :
         std::vector<std::pair<const char*, const char*>>{{"export", "export.wav"}, {"song.WAV", "song.WAV"}}) {
        WavExportSettingComponent dialog({0.0, 0.0});
        dialog.GetPathRow().GetLabel().setText(folder.getChildFile(typed).getFullPathName(), juce::sendNotification);
        EXPECT_EQ(dialog.GetTarget(), folder.getChildFile(written)) << typed;
        ShownDialog shown(dialog);
        ClickComponent(dialog.GetOkButton());
        ASSERT_TRUE(AnswerConfirmation("Cancel")) << typed;
        ASSERT_TRUE(shown.Closed());
        EXPECT_EQ(shown.result, 0) << typed;
    }
    // By now "export.wav" has been accepted three times, twice through the question and once as a
    // pick, and still holds its first text.
    EXPECT_EQ(folder.getChildFile("export.wav").loadFileAsString(), "an earlier mix") << "the dialog writes nothing";
}

TEST(WavPerTrackExportSettingComponent, TicksTheFirstExportableTrackAndEnablesOkOnlyWithATick) {
    TestWindow main(960, 720);
    const juce::File folder = DialogFolder();
    // Set before the dialog is made; IsTimingWanted below follows it. The second half of the test
    // sets it to false and expects the opposite.
    Config::GetInstance().SetNeedToCreateLabFile(true);
    WavPerTrackExportSettingComponent dialog(
        {0.0, 0.0}, {{"Broken", false}, {"Singer1", true}, {"Audio1", true}, {"Singer2", true}});
    EXPECT_EQ(dialog.getWidth(), 600);
    // Seven rows of 30 make 210, so the least height of 400 wins; the dialog with 20 tracks below
    // needs 23 * 30 = 690 and exceeds it.
    EXPECT_EQ(dialog.getHeight(), 400) << "(4 + 3) rows are less than the least height";
    EXPECT_FALSE(dialog.GetTrackToggle(0).isEnabled());
    // Track 0 cannot be exported, so the first tick falls on index 1. Indices count the disabled
    // tracks too.
    EXPECT_EQ(dialog.GetTickedTracks(), std::vector<int>{1});
    EXPECT_TRUE(dialog.GetOkButton().isEnabled());
    EXPECT_TRUE(dialog.IsTimingWanted());
    // The path is the folder itself with no file name, as one export here can write several files.
    EXPECT_EQ(dialog.GetPath(), folder.getFullPathName());
    EXPECT_EQ(dialog.GetPathRow().GetBrowseButton().getTitle(), "Choose an export directory");
    EXPECT_FALSE(dialog.GetFormat().GetBetweenLoop().isEnabled());

    ShownDialog shown(dialog);
    ClickComponent(dialog.GetTrackToggle(3));
    // Ticks add up here, unlike in the track data dialog, where a click on one track clears the
    // other.
    EXPECT_EQ(dialog.GetTickedTracks(), (std::vector<int>{1, 3}));
    SaveScreenshot(Picture(*shown.window), "wav_per_track_export_dialog");
    ClickComponent(dialog.GetTrackToggle(1));
    ClickComponent(dialog.GetTrackToggle(3));
    EXPECT_TRUE(dialog.GetTickedTracks().empty());
    // OK follows the ticks at every click: with the last one gone it is disabled, and the next
    // tick brings it back.
    EXPECT_FALSE(dialog.GetOkButton().isEnabled());
    ClickComponent(dialog.GetTrackToggle(2));
    ASSERT_TRUE(dialog.GetOkButton().isEnabled());

    // A picked folder is shown and remembered; existing files are never asked about.
    const juce::File picked = folder.getChildFile("stems");
    picked.createDirectory();
    picked.getChildFile("2_Audio1.wav").replaceWithText("old");
    dialog.GetPathRow().OnFileChosen(picked);
    EXPECT_EQ(dialog.GetFolder(), picked);
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), picked.getFullPathName());
    ClickComponent(dialog.GetOkButton());
    // The old file in the picked folder brings up no question, or the dialog would still be open
    // when the wait ends.
    ASSERT_TRUE(shown.Closed());
    EXPECT_EQ(shown.result, 1);

    WavPerTrackExportSettingComponent none({0.0, 1.0}, {{"Broken", false}});
    // A disabled track is never ticked by default, so a list of nothing else leaves OK disabled
    // from the start.
    EXPECT_TRUE(none.GetTickedTracks().empty());
    EXPECT_FALSE(none.GetOkButton().isEnabled()) << "no track can be exported";
    Config::GetInstance().SetNeedToCreateLabFile(false);
    WavPerTrackExportSettingComponent many({0.0, 1.0}, std::vector<WavPerTrackExportSettingComponent::TrackInfo>(
                                                            20, WavPerTrackExportSettingComponent::TrackInfo{"T", true}));
    EXPECT_EQ(many.getHeight(), 23 * 30);
    EXPECT_FALSE(many.IsTimingWanted());
}

TEST(TrackDataExportSettingComponent, ListsTheSongTracksAndAddsTheFirstExtensionToAPickedFile) {
    TestWindow main(960, 720);
    const juce::File folder = DialogFolder();
    TrackDataExportSettingComponent dialog({"xml", "musicxml"}, {"Singer1", "Lead"});
    EXPECT_EQ(dialog.getWidth(), 400);
    // Two tracks and six further rows of 30 make 240; this dialog is not held to the least height
    // of 400 seen above.
    EXPECT_EQ(dialog.getHeight(), (2 + 6) * 30);
    // The default name joins the first track's name and the first extension.
    EXPECT_EQ(dialog.GetPath(), folder.getChildFile("Singer1.xml").getFullPathName());
    EXPECT_EQ(dialog.GetSelectedTrackIndex(), 0);
    EXPECT_EQ(dialog.GetPathRow().GetLabel().getDescription(), "File");

    // A name that ends in one of the offered extensions, in any case, stays as it is. Otherwise
    // the first one is appended and nothing is stripped, so "song.txt" becomes "song.txt.xml".
    for (const auto& [picked, expected] : std::vector<std::pair<const char*, const char*>>{
             {"song", "song.xml"}, {"song.MUSICXML", "song.MUSICXML"}, {"song.txt", "song.txt.xml"}, {"a.XML", "a.XML"}})
        EXPECT_EQ(TrackDataExportSettingComponent::TargetFor(folder.getChildFile(picked), {"xml", "musicxml"}),
                  folder.getChildFile(expected))
            << picked;
    EXPECT_EQ(TrackDataExportSettingComponent::TargetFor(folder.getChildFile("t.QSPT"), {"qspt"}),
              folder.getChildFile("t.QSPT"));

    ShownDialog shown(dialog);
    ClickComponent(dialog.GetTrackToggle(1));
    EXPECT_EQ(dialog.GetSelectedTrackIndex(), 1);
    EXPECT_FALSE(dialog.GetTrackToggle(0).getToggleState()) << "one track at a time";
    SaveScreenshot(Picture(*shown.window), "track_data_export_dialog");
    dialog.OnFileChosen(folder.getChildFile("song.txt"));
    EXPECT_EQ(dialog.GetPath(), folder.getChildFile("song.txt.xml").getFullPathName());
    // The target "song.txt.xml" does not exist, so the dialog closes without asking although the
    // picked name was "song.txt".
    ClickComponent(dialog.GetOkButton());
    ASSERT_TRUE(shown.Closed());
    EXPECT_EQ(shown.result, 1);

    // The default target exists: asked, and Cancel there closes the dialog with 0.
    folder.getChildFile("Singer1.nwsprj").replaceWithText("kept");
    TrackDataExportSettingComponent stored({"nwsprj"}, {"Singer1"});
    ShownDialog again(stored);
    ClickComponent(stored.GetOkButton());
    ASSERT_TRUE(AnswerConfirmation("Cancel"));
    ASSERT_TRUE(again.Closed());
    EXPECT_EQ(again.result, 0);

    // With no tracks the name falls back to "export", and with no extensions nothing follows the
    // dot. The selected index is still 0, so it does not show that a track exists.
    TrackDataExportSettingComponent empty({}, {});
    EXPECT_EQ(empty.GetPath(), folder.getChildFile("export.").getFullPathName());
    EXPECT_EQ(empty.GetSelectedTrackIndex(), 0);
}

TEST(MobileFileExportSettingComponent, ListsSongTracksAndAudioEventsWithNoneLast) {
    TestWindow main(960, 720);
    const juce::File folder = DialogFolder();
    MobileFileExportSettingComponent dialog({"nwmsln"}, {"Singer1", "Lead"}, {"Audio1 - take.wav", "Audio1 - b.wav"});
    EXPECT_EQ(dialog.getWidth(), 400);
    // Two song tracks, two events and the "None" row at 30 each, plus a fixed 225, make 375.
    EXPECT_EQ(dialog.getHeight(), (2 + 2 + 1) * 30 + 225);
    EXPECT_EQ(dialog.GetPath(), folder.getChildFile("Singer1.nwmsln").getFullPathName());
    EXPECT_EQ(dialog.GetPathRow().GetLabel().getDescription(), "File");
    ASSERT_EQ(dialog.GetNumEventToggles(), 3);
    EXPECT_EQ(dialog.GetEventToggle(2).getButtonText(), "None");
    EXPECT_EQ(dialog.GetSelectedSongTrackIndex(), 0);
    EXPECT_EQ(dialog.GetSelectedAudioEventIndex(), 0) << "the first event is ticked";
    // The events' heading 15 and their toggles 45 below the last song track's row.
    EXPECT_EQ(dialog.GetSongToggle(1).getBounds(), juce::Rectangle<int>(30, 152, 340, 26));
    // The last song row starts at 152 and takes 30, so it ends at 182: the heading is at 182 + 15
    // = 197 and the first event toggle at 182 + 45 = 227. "None", two rows on, is at 287.
    EXPECT_EQ(dialog.GetAudioEventHeading().getY(), 197);
    EXPECT_EQ(dialog.GetEventToggle(0).getBounds(), juce::Rectangle<int>(30, 227, 340, 26));
    EXPECT_EQ(dialog.GetEventToggle(2).getY(), 287);
    EXPECT_EQ(dialog.GetOkButton().getBounds(), juce::Rectangle<int>(210, dialog.getHeight() - 45, 80, 30));

    ShownDialog shown(dialog);
    ClickComponent(dialog.GetSongToggle(1));
    EXPECT_EQ(dialog.GetSelectedSongTrackIndex(), 1);
    EXPECT_FALSE(dialog.GetSongToggle(0).getToggleState());
    ClickComponent(dialog.GetEventToggle(2));
    // The last toggle maps to -1 rather than to its position 2, so the result can be told from an
    // event's index.
    EXPECT_EQ(dialog.GetSelectedAudioEventIndex(), -1) << "None";
    EXPECT_FALSE(dialog.GetEventToggle(0).getToggleState());
    EXPECT_TRUE(dialog.GetSongToggle(1).getToggleState()) << "the two lists tick apart";
    ClickComponent(dialog.GetEventToggle(1));
    EXPECT_EQ(dialog.GetSelectedAudioEventIndex(), 1);
    SaveScreenshot(Picture(*shown.window), "mobile_export_dialog");
    for (const auto& [picked, expected] : std::vector<std::pair<const char*, const char*>>{
             {"song", "song.nwmsln"}, {"song.NWMSLN", "song.NWMSLN"}, {"song.txt", "song.txt.nwmsln"}}) {
        dialog.OnFileChosen(folder.getChildFile(picked));
        EXPECT_EQ(dialog.GetPath(), folder.getChildFile(expected).getFullPathName()) << picked;
    }
    // The last pick left "song.txt.nwmsln" as the target, which does not exist, so no question
    // comes.
    ClickComponent(dialog.GetOkButton());
    ASSERT_TRUE(shown.Closed());
    EXPECT_EQ(shown.result, 1);

    // Without audio events only "None" shows, ticked; an existing default target is asked about.
    folder.getChildFile("Singer1.nwmsln").replaceWithText("kept");
    MobileFileExportSettingComponent songOnly({"nwmsln"}, {"Singer1"}, {});
    // One song track and the "None" row make 2 * 30 + 225 = 285.
    EXPECT_EQ(songOnly.getHeight(), (1 + 0 + 1) * 30 + 225);
    ASSERT_EQ(songOnly.GetNumEventToggles(), 1);
    EXPECT_TRUE(songOnly.GetEventToggle(0).getToggleState());
    EXPECT_EQ(songOnly.GetSelectedAudioEventIndex(), -1);
    ShownDialog again(songOnly);
    SaveScreenshot(Picture(*again.window), "mobile_export_dialog_song_only");
    ClickComponent(songOnly.GetOkButton());
    ASSERT_TRUE(AnswerConfirmation("Cancel"));
    ASSERT_TRUE(again.Closed());
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(folder.getChildFile("Singer1.nwmsln").loadFileAsString(), "kept");
}

}  // namespace cantelo
