/*
 * Exercises PluginContent as a live component in a test window: where its parts stand, what a
 * button or a host state changes, and what the voice box, control panel and play buttons show as a
 * result. Tests change state through clicks, setters or window.status; after a change of recording
 * state they send command 5, which makes the content apply it. Expected rectangles follow the same
 * arithmetic as PluginContentLayout for the same window size.
 */
#include <gtest/gtest.h>

#include "app/songview/AdjustToolBar.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/news/NewsInfoButton.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/singer/Singer.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

namespace {

using Rect = juce::Rectangle<int>;

}  // namespace

TEST(PluginContent, StandsInAWindowOfPluginSize) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    EXPECT_EQ(window.Track().GetScore().noteTrack.GetNumEvents(), 32);
    EXPECT_EQ(content.GetVoiceBox().getBounds(), Rect(0, 0, 100, 58));
    EXPECT_EQ(content.GetControlPanel().getBounds(), Rect(0, 58, 100, 496));
    EXPECT_EQ(content.GetStatusBar().getBounds(), Rect(0, 554, 1024, 22));
    EXPECT_EQ(content.GetMenuButton().getBounds(), Rect(990, 0, 34, 34));
    EXPECT_EQ(content.GetNewsButton().getBounds(), Rect(956, 0, 34, 34));
    EXPECT_EQ(content.GetMenuButton().getName(), "menu button");
    EXPECT_EQ(content.GetNewsButton().getName(), "NewsInfoButton");
    EXPECT_TRUE(content.GetAdjustToolBar().isVisible());
    EXPECT_FALSE(content.GetSimplifiedAdjustToolBar().isVisible());
    EXPECT_FALSE(content.GetLyricEditor().isVisible());
    EXPECT_FALSE(content.GetGlobalParameterPanel().isVisible());
    EXPECT_FALSE(content.GetPropertyPanel().isVisible());
    // With no side panel open the main panel gets everything beside the left column: 1024 - 100 =
    // 924.
    EXPECT_EQ(content.GetMainPanel().getBounds(), Rect(100, 34, 924, 520));
    EXPECT_FALSE(content.GetDialogPanel().isVisible());
    EXPECT_FALSE(content.GetProgress().isVisible());
    EXPECT_EQ(content.GetDialogPanel().getBounds(), Rect(0, 0, 1024, 576));
    // The voice is listed, so the box shows it and the panels know its ranges.
    EXPECT_TRUE(content.GetVoiceBox().GetSelectedVoiceText().isNotEmpty());
    EXPECT_EQ(content.GetRecommendedTempo(), juce::Range<int>(60, 180));
    EXPECT_EQ(content.GetStatusBar().GetKind(), StatusBar::Kind::None);
}

TEST(PluginContent, ASmallWindowShowsTheSimplifiedAdjustBar) {
    PluginContentWindow window(MakeStandInPluginTrack(), 720, 430);
    PluginContent& content = window.Content();
    EXPECT_FALSE(content.GetAdjustToolBar().isVisible());
    EXPECT_TRUE(content.GetSimplifiedAdjustToolBar().isVisible());
    // 357 is the free width, 720 - 363, and does not exceed the 360 that seven tabs need. The 100
    // pixel bar is centred in it: 204 + 128 = 332.
    EXPECT_EQ(content.GetSimplifiedAdjustToolBar().getBounds(), Rect(204 + (357 - 100) / 2, 8, 100, 26));
    EXPECT_EQ(content.GetControlPanel().getBounds(), Rect(0, 58, 100, 350));
}

TEST(PluginContent, SidePanelButtonsChangeTheLayoutOnlyAndMarkButtonsTellTheEditor) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    // Opening the window may already have counted changes; the reset makes the checks below speak
    // of the clicks alone.
    window.guiStatusChanges = 0;
    for (const int button : {PluginContent::LyricButton, PluginContent::GlobalParameterButton,
                             PluginContent::PropertyButton})
        window.Click(content.GetPanelButton(button));
    window.Pump();
    EXPECT_EQ(window.guiStatusChanges, 0);
    // 520 / 3 rounds down to 173, so the tops are 34, 207 and 380, and one pixel stays free at the
    // bottom. The order comes from the layout and not from the clicks, which opened the lyric
    // editor first.
    EXPECT_EQ(content.GetGlobalParameterPanel().getBounds(), Rect(754, 34, 270, 173));
    EXPECT_EQ(content.GetLyricEditor().getBounds(), Rect(754, 207, 270, 173));
    EXPECT_EQ(content.GetPropertyPanel().getBounds(), Rect(754, 380, 270, 173));
    EXPECT_EQ(content.GetMainPanel().getWidth(), 654);
    EXPECT_TRUE(content.GetPanelButton(PluginContent::LyricButton).getTooltip().startsWith("Hide"));

    // Reading the starting state lets the test hold whether the lane begins shown or hidden.
    // Unlike the side panel buttons, this one must report one GUI status change.
    const bool shown = content.GetPanelButton(PluginContent::KeyButton).getToggleState();
    window.Click(content.GetPanelButton(PluginContent::KeyButton));
    EXPECT_EQ(window.guiStatusChanges, 1);
    EXPECT_EQ(content.GetMainPanel().GetMarkPanel().GetLane(2).isVisible(), !shown);
}

TEST(PluginContent, RecordingLocksTheVoiceBoxTheMainPanelAndTheParameters) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    EXPECT_TRUE(content.GetVoiceBox().isEnabled());
    window.status.StartRecording();
    ASSERT_EQ(window.status.GetPlayState(), PluginStatus::kRecording);
    // Command 5 makes the content apply the play state to its controls, so it has to follow each
    // change made through window.status.
    content.handleCommandMessage(5);
    EXPECT_FALSE(content.GetVoiceBox().isEnabled());
    EXPECT_FALSE(content.GetControlPanel().GetFreezeButton().isEnabled());
    EXPECT_FALSE(content.GetControlPanel().GetLanguageButton().isEnabled());
    EXPECT_FALSE(content.GetControlPanel().GetPlayControlPanel().isEnabled());
    window.status.SyncPlayStateWithHost();
    content.handleCommandMessage(5);
    EXPECT_TRUE(content.GetVoiceBox().isEnabled());
    EXPECT_TRUE(content.GetControlPanel().GetPlayControlPanel().isEnabled());
}

TEST(PluginPlayControlPanel, ThreeSquareButtonsInvokeThePlayCommands) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PlayControlPanel& play = window.Content().GetControlPanel().GetPlayControlPanel();
    // The side of a button is a third of the width, 90 / 3 = 30; the height below the row stays
    // unused.
    play.setSize(90, 90);
    EXPECT_EQ(play.GetToStartButton().getBounds(), Rect(0, 0, 30, 30));
    EXPECT_EQ(play.GetStopButton().getBounds(), Rect(30, 0, 30, 30));
    EXPECT_EQ(play.GetPlayButton().getBounds(), Rect(60, 0, 30, 30));
    EXPECT_EQ(play.GetPlayButton().getTooltip(), "Play [spacebar]");
    EXPECT_EQ(play.GetPlayButton().getTitle(), "Play");
    EXPECT_EQ(play.GetStopButton().getTooltip(), "Stop [numpad 0]");
    EXPECT_EQ(play.GetToStartButton().getTooltip(), "Return to Zero [.]");
    // An id that yields no text must wipe the old tooltip and title, or the button would go on
    // announcing itself as Stop.
    play.SetButtonTooltip(play.GetStopButton(), 4711);
    EXPECT_EQ(play.GetStopButton().getTooltip(), "");
    EXPECT_EQ(play.GetStopButton().getTitle(), "");

    window.commands.performed.clear();
    play.setSize(93, 31);
    for (auto* button : {&play.GetPlayButton(), &play.GetStopButton(), &play.GetToStartButton()}) window.Click(*button);
    // The commands arrive through the message loop. The array comparison covers their order too:
    // 48, 49, 50 follow the clicks on play, stop and return to zero, not the order of the buttons
    // from left to right.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return window.commands.performed.size() >= 3; }));
    EXPECT_EQ(window.commands.performed, juce::Array<juce::CommandID>({48, 49, 50}));
}

TEST(PluginContent, TheHostTempoIsFollowedOnlyWhenOfferedAndSwitchedOn) {
    struct Case {
        bool available;
        bool sync;
        bool followed;
    };
    // The four rows are the full truth table: following needs both the host's offer and the
    // switch.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, true}}) {
        PluginContentWindow window(MakeStandInPluginTrack());
        PluginContent& content = window.Content();
        content.SetHostTempoAvailable(c.available);
        content.SetTempoSyncState(c.sync);
        EXPECT_EQ(content.IsHostTempoFollowed(), c.followed);
        EXPECT_EQ(content.GetControlPanel().GetTempoFollowsHost(), c.followed);
        content.UpdateRecordingState();
        // A tempo that comes from the host must not be typed over, so the read-out accepts editing
        // exactly when the tempo is not followed.
        EXPECT_EQ(content.GetControlPanel()
                      .GetReadOut(plugincontent::ControlPanel::TempoReadOut)
                      .isEditableOnDoubleClick(),
                  !c.followed);
        // This button mirrors the switch alone, inverted. In the third row the switch is on but no
        // tempo is offered, so the button is off although nothing is followed.
        EXPECT_EQ(content.GetMainPanel().GetMarkPanel().GetTempoSyncButton().getToggleState(), !c.sync);
    }
}

TEST(PluginContent, ANewSpeakerListReachesTheVoiceBox) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    const juce::String shown = content.GetVoiceBox().GetSelectedVoiceText();
    EXPECT_TRUE(shown.isNotEmpty());
    // The box can only show a voice that is listed. With an empty list it goes blank and offers a
    // hint, although no other voice was chosen.
    content.SetSpeakerList({});
    EXPECT_TRUE(content.GetSpeakers().empty());
    EXPECT_TRUE(content.GetVoiceBox().GetSelectedVoiceText().isEmpty());
    EXPECT_NE(content.GetVoiceBox().GetHint(), nullptr);
    // window.track still holds the original list. Handing it back must bring up the same name
    // without a new choice.
    content.SetSpeakerList(window.track.speakers);
    EXPECT_EQ(content.GetVoiceBox().GetSelectedVoiceText(), shown);
}

TEST(PluginContent, TheMenuButtonAndThePanelButtonsSayWhatTheyDo) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    EXPECT_EQ(content.GetMenuButton().getTooltip(), "Menu");
    auto& lyric = content.GetPanelButton(PluginContent::LyricButton);
    // The tooltip follows the state, Show while the panel is closed and Hide while it is open; the
    // title names both.
    EXPECT_EQ(lyric.getTooltip(), "Show Batch lyric entry [F8]");
    EXPECT_EQ(lyric.getTitle(), "Show/Hide Batch lyric entry Panel");
    // Tempo and dynamics are the two ends of a strip of four 26 pixel buttons from 100 to 204, so
    // each is joined to a neighbour on its inner side alone.
    EXPECT_EQ(content.GetPanelButton(PluginContent::TempoButton).getConnectedEdgeFlags(),
              juce::Button::ConnectedOnRight);
    EXPECT_EQ(content.GetPanelButton(PluginContent::DynamicsButton).getConnectedEdgeFlags(),
              juce::Button::ConnectedOnLeft);
}

}  // namespace cantelo
