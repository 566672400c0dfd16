/*
 * Drives the plug-in window with a real singer and a 32-note song and saves pictures of it. The
 * long test takes one window per colour mode through five stages: plain, side panels with selected
 * notes, freezing, frozen, and export dialog. Panels and selection are put away before the freeze
 * starts, so they do not show in the later pictures. Pumping before a snapshot lets deferred
 * updates reach the screen. The code checks component states and that each picture was saved, not
 * its pixels.
 */
#include <gtest/gtest.h>

#include "app/document/Score.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/tests/RollSong.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// The piano roll's test song cut to 32 notes, sung by the tiny test voice on the
// engine's own singer.
PluginSongTrack MakeTinyVoicePluginTrack(bool& loaded) {
    PluginSongTrack track;
    track.singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr);
    Score& score = track.singer->GetScore();
    score.SetChangeNotificationsEnabled(true);
    FillWithRollSong(score);
    while (score.noteTrack.GetNumEvents() > 32) score.noteTrack.Remove(score.noteTrack.GetNumEvents() - 1, nullptr);
    const juce::ValueTree voice = SongTrackTesting::TinyVoice();
    // The outcome leaves through a reference because gtest's ASSERT macros cannot be used in a
    // function that returns a value; the tests assert it instead. A ValueTree is a shared handle,
    // hence the copy: the same tree is used again below for the catalogue.
    loaded = track.singer->LoadVoice(voice.createCopy());
    // Filling the score and loading the voice must not remain as steps that undo could take back.
    track.singer->GetUndoManager().clearUndoHistory();
    SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({voice}).speakers.front();
    speaker.lowerNoteNumber = 60;
    speaker.upperNoteNumber = 74;
    speaker.lowerBpm = 60;
    speaker.upperBpm = 180;
    track.speakers.push_back(speaker);
    return track;
}

// Pumps messages until the voice check has finished and both voice and analyzer are present. A
// false result means that this did not happen in time.
bool VoiceReady(Singer& singer) {
    return SongTrackTesting::PumpMessagesUntil(
        [&] { return !singer.IsVoiceCheckRunning() && singer.HasVoiceAndAnalyzer(); });
}

}  // namespace

TEST(PluginContentScreenshots, BothColourModesWithAndWithoutSidePanelsFreezingAndExporting) {
    for (const bool dark : {true, false}) {
        const juce::String mode = dark ? "dark" : "light";
        bool loaded = false;
        PluginContentWindow window(MakeTinyVoicePluginTrack(loaded), 1024, 576, dark);
        ASSERT_TRUE(loaded);
        ASSERT_TRUE(VoiceReady(window.Track()));
        ASSERT_TRUE(window.Track().SetSampleRate(48000));
        PluginContent& content = window.Content();
        ASSERT_EQ(window.Track().GetScore().noteTrack.GetNumEvents(), 32);
        window.status.SetPosition(1.5);
        // Command 1 only requests a refresh, so the pump below is what brings 1.5 seconds into the
        // picture.
        content.handleCommandMessage(1);
        window.Pump(200);
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_content_" + mode));

        for (const int button : {PluginContent::LyricButton, PluginContent::GlobalParameterButton,
                                 PluginContent::PropertyButton})
            window.Click(content.GetPanelButton(button));
        NoteLabelSequence& notes = content.GetMainPanel().GetNoteArea();
        for (const int index : {4, 5}) notes.SetNoteSelected(index, true);
        // Listeners are told once, after both notes are selected, so they see the final selection.
        notes.GetSelection().NotifyListeners();
        window.Pump(200);
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_content_side_panels_" + mode));
        notes.DeselectAll();
        // The buttons toggle, so the same three clicks close the panels again.
        for (const int button : {PluginContent::LyricButton, PluginContent::GlobalParameterButton,
                                 PluginContent::PropertyButton})
            window.Click(content.GetPanelButton(button));

        window.Click(content.GetControlPanel().GetFreezeButton());
        EXPECT_TRUE(content.GetProgress().isVisible());
        window.Pump(100);
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_content_freezing_" + mode));
        // The wait ends on any state other than kFreezing, so the kFrozen check below is what
        // proves that the freeze succeeded.
        ASSERT_TRUE(SongTrackTesting::PumpMessagesUntil(
            [&] { return window.Track().GetFreezeState() != FreezeState::kFreezing; }));
        EXPECT_TRUE(TestWindow::PumpUntil([&] { return !content.GetProgress().isVisible(); }));
        EXPECT_EQ(window.Track().GetFreezeState(), FreezeState::kFrozen);
        EXPECT_TRUE(content.GetControlPanel().GetFreezeButton().getToggleState());
        window.Pump(100);
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_content_frozen_" + mode));

        content.ShowExportDialog({});
        window.Pump(100);
        EXPECT_TRUE(content.GetDialogPanel().isVisible());
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_content_export_dialog_" + mode));
        content.CloseDialogPanel();
    }
}

TEST(PluginContentScreenshots, ASmallWindowWithTheSimplifiedToolBar) {
    bool loaded = false;
    PluginContentWindow window(MakeTinyVoicePluginTrack(loaded), 720, 430, true);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(VoiceReady(window.Track()));
    window.Pump(200);
    // 720 - 363 = 357 free pixels are too few for the full bar, which needs more than 360. The
    // control panel is 430 - 58 - 22 = 350 high, below the 475 where captions begin.
    EXPECT_TRUE(window.Content().GetSimplifiedAdjustToolBar().isVisible());
    EXPECT_FALSE(window.Content().GetControlPanel().GetCaption(0).isVisible());
    EXPECT_TRUE(SaveScreenshot(window.Snapshot(), "plugin_content_720x430"));
}

}  // namespace cantelo
