#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songview/MainPanel.h"
#include "app/marks/EditMeasuresSettingsComponent.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TuningPitchContent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/singer/Singer.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;
namespace Table = PluginCommandTable;

// The false makes the manager run the command before it returns. Work that the command leaves to
// the message loop still has to happen, hence the pumping before a test looks at the result. JUCE
// does not perform a command whose info says it is disabled, so invoking one changes nothing.
void Invoke(PluginContentWindow& window, juce::CommandID id) {
    window.commands.manager.invokeDirectly(id, false);
    TestWindow::Pump(20);
}

// Reads the score again on each call, so the value follows inserted and deleted measures. The
// track must have at least one note.
int FirstNoteClock(PluginContentWindow& window) {
    return window.Track().GetScore().noteTrack.GetEvent(0)[ScoreIds::Clock];
}

juce::String StatusText(PluginContentWindow& window) {
    return window.Content().GetStatusBar().GetText();
}

}  // namespace

TEST(PluginContentCommands, TabsStepRoundTheEditModes) {
    PluginContentWindow window(MakeStandInPluginTrack());
    ControlPanelStatus& status = window.Content().GetControlPanelStatus();
    struct Case {
        int from;
        juce::CommandID command;
        int to;
    };
    // The first two cases wrap round the ends, from Note back to Husky and from Husky on to Note;
    // the other two are steps in between.
    for (const Case c : {Case{ControlPanelStatus::Note, Id::ShowPreviousTab, ControlPanelStatus::Husky},
                         Case{ControlPanelStatus::Husky, Id::ShowNextTab, ControlPanelStatus::Note},
                         Case{ControlPanelStatus::Note, Id::ShowNextTab, ControlPanelStatus::Timing},
                         Case{ControlPanelStatus::Vibrato, Id::ShowNextTab, ControlPanelStatus::Age}}) {
        status.SetEditMode(c.from);
        // Reset after SetEditMode, so that only notifications caused by the command are counted.
        window.guiStatusChanges = 0;
        Invoke(window, c.command);
        EXPECT_EQ(status.GetEditMode(), c.to) << c.from;
        EXPECT_GE(window.guiStatusChanges, 1);
    }
    // Edit-mode and tool commands through their keys: 7 picks Huskiness, Ctrl+5 the eraser.
    status.SetEditMode(ControlPanelStatus::Note);
    window.Content().GetMainPanel().GetNoteArea().grabKeyboardFocus();
    window.Key(juce::KeyPress('7'));
    EXPECT_EQ(status.GetEditMode(), ControlPanelStatus::Husky);
    window.Key(juce::KeyPress('5', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(status.editTool, ControlPanelStatus::Eraser);
    juce::ApplicationCommandInfo info(Id::EraserTool);
    // Asks the window's own command target, so the tick comes from the live status and not from a
    // Context made by hand.
    window.commands.getCommandInfo(Id::EraserTool, info);
    EXPECT_TRUE((info.flags & juce::ApplicationCommandInfo::isTicked) != 0);
}

TEST(PluginContentCommands, QuantizeStepsWrapAtBothEnds) {
    PluginContentWindow window(MakeStandInPluginTrack());
    ControlPanelStatus& status = window.Content().GetControlPanelStatus();
    const auto& table = ControlPanelStatus::QuantizeTable();
    // Starts at the last value, so one step forward has to land on the first entry, and the step
    // back from there on the last again.
    status.SetQuantize(ControlPanelStatus::kNumQuantizeValues - 1);
    Invoke(window, Id::SelectNextQuantize);
    EXPECT_EQ(status.GetQuantize().id, table.front().id);
    Invoke(window, Id::SelectPreviousQuantize);
    EXPECT_EQ(status.GetQuantize().id, table.back().id);
}

// Follows the first note's clock, which moves by a whole measure length for each measure put in
// before it and comes back when one is deleted.
TEST(PluginContentCommands, MeasuresOnlyWhenStoppedAndACountOfZeroDoesNothing) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const int first = FirstNoteClock(window);
    const int measure = window.Track().GetScore().timeSignatureTrack->GetMeasureLengthAt(0);

    // Editor playback counts as not stopped, so the direct command must leave the score alone and
    // the one with a dialog must not even open it.
    window.status.StartEditorPlayback();
    Invoke(window, Id::InsertMeasure);
    Invoke(window, Id::InsertMeasures);
    EXPECT_EQ(FirstNoteClock(window), first);
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    window.status.Stop();

    Invoke(window, Id::InsertMeasure);
    EXPECT_EQ(FirstNoteClock(window), first + measure);
    Invoke(window, Id::DeleteMeasure);
    EXPECT_EQ(FirstNoteClock(window), first);

    Invoke(window, Id::InsertMeasures);
    // The dialog panel holds the content as a general component; the cast yields null if it is
    // empty or shows another dialog, and ASSERT then stops before the pointer is used.
    auto* dialog = dynamic_cast<EditMeasuresSettingsComponent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetOkButton().getButtonText(), "Insert");
    // Calls the callback directly with a count of 0. The dialog must still close, with the score
    // and the status text left as they were.
    dialog->onOk(0);
    TestWindow::Pump(40);
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    EXPECT_EQ(FirstNoteClock(window), first);
    EXPECT_EQ(StatusText(window), "");

    Invoke(window, Id::InsertMeasures);
    // Looked up again after each opening, because the pointer from the previous dialog says
    // nothing about the content shown now.
    dialog = dynamic_cast<EditMeasuresSettingsComponent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(dialog, nullptr);
    dialog->GetSlider().setValue(3);
    window.Click(dialog->GetOkButton());
    TestWindow::Pump(40);
    // The note is back at first before this dialog, so three measures put it at first + 3 *
    // measure.
    EXPECT_EQ(FirstNoteClock(window), first + 3 * measure);
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());

    Invoke(window, Id::DeleteMeasures);
    dialog = dynamic_cast<EditMeasuresSettingsComponent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetOkButton().getButtonText(), "Delete");
    // Cancel closes the dialog without deleting, so the three inserted measures must still be
    // there.
    window.Click(dialog->GetCancelButton());
    TestWindow::Pump(40);
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    EXPECT_EQ(FirstNoteClock(window), first + 3 * measure);
}

TEST(PluginContentCommands, TheTuningDialogStartsAtTheTrackTuningAndStoresTheLogarithm) {
    PluginContentWindow window(MakeStandInPluginTrack());
    Invoke(window, Id::ChangeTuningPitch);
    auto* dialog = dynamic_cast<TuningPitchContent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(dialog, nullptr);
    // The track stores its tuning as a logarithm relative to 440, so a dialog showing 440 stands
    // for a stored 0.
    EXPECT_DOUBLE_EQ(dialog->GetPitch(), 440.0);
    dialog->GetSlider().setValue(442.0);
    window.Click(dialog->GetChangeButton());
    TestWindow::Pump(40);
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    // The natural logarithm of the ratio is stored, not the frequency: 442 gives ln(442 / 440),
    // about 0.004535.
    EXPECT_NEAR(window.Track().GetTuningPitch(), std::log(442.0 / 440.0), 1e-9);
    // Not while recording.
    window.status.StartRecording();
    Invoke(window, Id::ChangeTuningPitch);
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
}

// Play is a toggle for playback started from the editor. Once the host plays, the transport
// belongs to the host, and neither Play nor Return to Zero may change it.
TEST(PluginContentCommands, PlayTwiceStartsAndStopsAndWhileTheHostPlaysStartsNothing) {
    PluginContentWindow window(MakeStandInPluginTrack());
    Invoke(window, Table::Play);
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    Invoke(window, Table::Play);
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kStopped);
    Invoke(window, Table::Play);
    Invoke(window, Table::Stop);
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kStopped);

    // Stands in for a host that is playing at 3 seconds. The time has to be set, because the last
    // check dereferences the optional position time.
    juce::AudioPlayHead::PositionInfo host;
    host.setIsPlaying(true);
    host.setTimeInSeconds(3.0);
    bool changed = false;
    window.status.SetPositionInfo(host, changed);
    Invoke(window, Table::Play);
    // kPlaying is the host's playback; kPlayingFromEditor here would mean that the command had
    // started its own on top.
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kPlaying);
    Invoke(window, Table::ReturnToZero);
    EXPECT_DOUBLE_EQ(*window.status.GetPosition().getTimeInSeconds(), 3.0);  // the host's position stays
}

TEST(PluginContentCommands, ReturnToZeroAndTheSettingsToggles) {
    PluginContentWindow window(MakeStandInPluginTrack());
    // Moves away from zero first, as the check would otherwise pass without the command doing
    // anything.
    window.status.SetPosition(5.0);
    Invoke(window, Table::ReturnToZero);
    EXPECT_DOUBLE_EQ(*window.status.GetPosition().getTimeInSeconds(), 0.0);

    Config& config = Config::GetInstance();
    const bool before = config.GetReturnToStartPosition();
    Invoke(window, Table::ReturnToStartPosition);
    EXPECT_EQ(config.GetReturnToStartPosition(), !before);
    // The second run proves that the command toggles, and it also puts the shared setting back for
    // the tests that run later in the same process.
    Invoke(window, Table::ReturnToStartPosition);
    EXPECT_EQ(config.GetReturnToStartPosition(), before);

    ControlPanelStatus& status = window.Content().GetControlPanelStatus();
    const bool split = status.englishLyricAutoSplit;
    Invoke(window, Id::AutoSplitEnglishLyrics);
    EXPECT_EQ(status.englishLyricAutoSplit, !split);
}

// A new window is built for each value, so the calls recorded in the first round cannot leak into
// the second.
TEST(PluginContentCommands, TempoSyncIsAskedOnlyWhenTheHostOffersATempo) {
    for (const bool available : {false, true}) {
        PluginContentWindow window(MakeStandInPluginTrack(), 1024, 576, true, available, false);
        Invoke(window, Id::SwitchTempoSync);
        // Comparing the whole list shows that the request is made exactly once when a tempo is
        // available, and that nothing else is called.
        EXPECT_EQ(window.processor.calls, available ? std::vector<std::string>{"sync on"} : std::vector<std::string>{});
    }
}

TEST(PluginContentCommands, UndoAndRedoRunInsideTheEditFrameAndNotWhileRecording) {
    PluginContentWindow window(MakeStandInPluginTrack());
    Singer& track = window.Track();
    int begins = 0, ends = 0;
    // The two callbacks count how often an edit frame is opened and closed on the track.
    track.onBeginEdit = [&] { ++begins; };
    track.onEndEdit = [&] { ++ends; };
    const int first = FirstNoteClock(window);
    Invoke(window, Id::InsertMeasure);
    const int moved = FirstNoteClock(window);
    ASSERT_NE(moved, first);
    // Drops what the insertion may have counted, so that the later totals belong to undo and redo.
    begins = ends = 0;

    window.status.StartRecording();
    // The table keeps undo enabled while recording, even with the edit lock on, so the refusal has
    // to come when the command is carried out.
    Invoke(window, juce::StandardApplicationCommandIDs::undo);
    EXPECT_EQ(FirstNoteClock(window), moved);
    // Ends the recording state. Without this step the undo below would be refused just like the
    // one above.
    window.status.SyncPlayStateWithHost();

    Invoke(window, juce::StandardApplicationCommandIDs::undo);
    EXPECT_EQ(FirstNoteClock(window), first);
    Invoke(window, juce::StandardApplicationCommandIDs::redo);
    EXPECT_EQ(FirstNoteClock(window), moved);
    // One undo and one redo open at least two frames, and equal counts show that none is left
    // open.
    EXPECT_GE(begins, 2);
    EXPECT_EQ(begins, ends);
    // Nothing left to redo: nothing runs.
    begins = 0;
    // The only step has been redone already, so the command must return before it opens a frame.
    Invoke(window, juce::StandardApplicationCommandIDs::redo);
    EXPECT_EQ(begins, 0);
}

TEST(PluginContentCommands, PanelCommandsToggleTheirButtons) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    struct Case {
        juce::CommandID command;
        int button;
    };
    for (const Case c : {Case{Id::BatchLyricEntry, PluginContent::LyricButton},
                         Case{Id::ShowHideGlobalParameterPanel, PluginContent::GlobalParameterButton},
                         Case{Id::ShowHideTempoPanel, PluginContent::TempoButton},
                         Case{Id::ShowHideKeySignaturePanel, PluginContent::KeyButton},
                         Case{Id::ShowHideDynamicsPanel, PluginContent::DynamicsButton},
                         Case{Id::ShowHidePropertyPanel, PluginContent::PropertyButton}}) {
        // The starting state differs from button to button, so each is compared with its own
        // earlier state and not with a fixed one.
        const bool before = content.GetPanelButton(c.button).getToggleState();
        Invoke(window, c.command);
        EXPECT_EQ(content.GetPanelButton(c.button).getToggleState(), !before) << c.command;
    }
    // "Property" only shows the panel.
    Invoke(window, Id::Property);
    // The second run is the point: the panel is already shown, and it must stay so instead of
    // being hidden again.
    Invoke(window, Id::Property);
    EXPECT_TRUE(content.GetPanelButton(PluginContent::PropertyButton).getToggleState());
    EXPECT_TRUE(content.GetPropertyPanel().isVisible());
}

// The same keys are sent in three situations: free, with a dialog open, and during a freeze. Only
// in the first may they reach a command.
TEST(PluginContentCommands, KeysGoThroughTheMappingsUnlessADialogOrAFreezeHoldsThem) {
    PluginContentWindow window(MakeStandInPluginTrack());
    // Space plays outside an ARA view.
    window.Content().GetMainPanel().GetNoteArea().grabKeyboardFocus();
    window.commands.performed.clear();
    window.Key(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    window.Key(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kStopped);

    // A shown dialog takes the keys: no command runs.
    Invoke(window, Id::ChangeTuningPitch);
    ASSERT_TRUE(window.Content().GetDialogPanel().isVisible());
    // Opening the dialog was itself a command, so the list is emptied before the keys are tried.
    window.commands.performed.clear();
    window.Key(juce::KeyPress(juce::KeyPress::spaceKey));
    window.Key(juce::KeyPress('3'));
    EXPECT_TRUE(window.commands.performed.isEmpty());
    window.Content().CloseDialogPanel();
    TestWindow::Pump(20);

    // While freezing, mapped keys are consumed without running.
    window.Content().FreezeTrack();
    // The freeze may already be over at this point, in which case there is nothing to hold the
    // keys and the check is left out.
    if (window.Track().GetFreezeState() == FreezeState::kFreezing) {
        window.commands.performed.clear();
        window.Key(juce::KeyPress('3'));
        EXPECT_TRUE(window.commands.performed.isEmpty());
    }
    // Waits until the freeze has left its running state before the window is destroyed at the end
    // of the test.
    TestWindow::PumpUntil([&] { return window.Track().GetFreezeState() != FreezeState::kFreezing; });
}

TEST(PluginContentCommands, ShiftSpacePlaysInAnAraViewAndTabNeedsTheNoteArea) {
    PluginContentWindow window(MakeStandInPluginTrack(), 1024, 576, true, false, false, true);
    window.Content().GetMainPanel().GetNoteArea().grabKeyboardFocus();
    // Plain Space has no command in an ARA view, so the transport must stay stopped; only the
    // shifted key starts it.
    window.Key(juce::KeyPress(juce::KeyPress::spaceKey));
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kStopped);
    window.Key(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ(window.status.GetPlayState(), PluginStatus::kPlayingFromEditor);
    // Stops the playback again, so the part about Tab begins with the transport at rest.
    window.Key(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0));

    window.commands.performed.clear();
    // Declared after the window, so it is destroyed first and takes itself out of its parent.
    juce::TextEditor elsewhere;
    window.addAndMakeVisible(elsewhere);
    elsewhere.setBounds(0, 0, 10, 10);
    elsewhere.grabKeyboardFocus();
    TestWindow::Pump(20);
    // Makes sure that the focus really has left the note area. Otherwise the missing command below
    // would prove nothing about focus.
    ASSERT_FALSE(IsNoteLabelSequenceFocused());
    window.Key(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_FALSE(window.commands.performed.contains(Id::MoveEditingNoteToNext));
    window.Content().GetMainPanel().GetNoteArea().grabKeyboardFocus();
    TestWindow::Pump(20);
    ASSERT_TRUE(IsNoteLabelSequenceFocused());
    window.Key(juce::KeyPress(juce::KeyPress::tabKey));
    EXPECT_TRUE(window.commands.performed.contains(Id::MoveEditingNoteToNext));
}

// Calls the blocker directly. A key that is swallowed and a key that runs its command both return
// true, so only the performed list tells them apart.
TEST(PluginContentCommands, ASwallowingBlockerConsumesMappedKeysWithoutRunningThem) {
    PluginContentWindow window(MakeStandInPluginTrack());
    auto& mappings = *window.commands.manager.getKeyMappings();
    ApplicationShortcutBlocker blocker(mappings, [] { return false; });
    bool freezing = true;
    // Captures the variable by reference, so setting freezing to false further down changes the
    // answer of the same blocker.
    blocker.swallowMapped = [&freezing] { return freezing; };
    window.commands.performed.clear();
    EXPECT_TRUE(blocker.keyPressed(juce::KeyPress('3'), &window.Content()));
    // No command has J as a default key, so the blocker does not consume it and it stays free for
    // others, even while mapped keys are held back.
    EXPECT_FALSE(blocker.keyPressed(juce::KeyPress('j'), &window.Content()));
    TestWindow::Pump(20);
    EXPECT_TRUE(window.commands.performed.isEmpty());
    freezing = false;
    EXPECT_TRUE(blocker.keyPressed(juce::KeyPress('3'), &window.Content()));
    TestWindow::Pump(20);
    // Exactly one entry is expected: the earlier press of 3 was dropped for good and not kept for
    // later.
    EXPECT_EQ(window.commands.performed, juce::Array<juce::CommandID>({Id::EditVolume}));
}

}  // namespace cantelo
