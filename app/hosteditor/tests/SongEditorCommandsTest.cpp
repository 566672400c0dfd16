/*
 * Sends the song editor's commands to a test window and checks what they do to the panels, the
 * control panel status and the song. One table pairs commands with a state to set up and a check,
 * and a single test runs it with a new window for each entry. The other tests cover a held mouse
 * button, the dialogs, the batch lyric entry and a click on the mark panel. Commands that work at
 * the play position need SetPlayHead called first, and edits to the song are read back from the
 * note tree and the undo manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SingerControlPanel.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/marks/EditMeasuresSettingsComponent.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/marks/TuningPitchContent.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/singer/Singer.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;
using Content = SingerPluginContent;

struct RangeRecorder : MainPanelStatus::CollectiveSelectedRangeListener {
    void CollectiveSelectedRangeChanged(int start, int end) override { heard.emplace_back(start, end); }
    std::vector<std::pair<int, int>> heard;
};

// The window with a count of PanelStatusChanged calls.
struct CommandsWindow : SongEditorWindow {
    CommandsWindow() : SongEditorWindow(MakeStandInSongTrack()) {
        // The handler holds a pointer to this window, so the window must stay at the address it
        // was built at.
        Content().onPanelStatusChanged = [this] { ++statusChanges; };
    }
    // The table's test zeroes this after a case's setup, so a check counts only the changes that
    // came with the command.
    int statusChanges = 0;
};

// Hands the status a play position as a host would. Seconds and samples are kept in step at 48
// kHz, so 2.0 s is also sample 96000.
void SetPlayHead(PluginStatus& status, bool playing, double seconds) {
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying(playing);
    info.setTimeInSeconds(seconds);
    info.setTimeInSamples(static_cast<juce::int64>(seconds * 48000.0));
    // Only fills the out parameter; no test here reads it.
    bool changed = false;
    status.SetPositionInfo(info, changed);
}

// One row of the table: before prepares the window and may be null, check runs once the command
// has been performed, and what names the row in failure messages.
struct CommandCase {
    const char* what;
    juce::CommandID command;
    std::function<void(CommandsWindow&)> before;
    std::function<void(CommandsWindow&)> check;
};

// Reads the button's toggle state and not the panel's visibility, so cases that care about both
// check the panel as well.
bool Shown(CommandsWindow& w, int button) {
    return w.Content().GetPanelButton(button).getToggleState();
}

// The table is built on the first call and then shared. Its lambdas capture nothing and reach the
// window only through their argument, so no row can hold on to the window of another.
const std::vector<CommandCase>& CommandCases() {
    static const std::vector<CommandCase> cases{
        {"12 with the property panel shown changes nothing", Id::Property,
         [](CommandsWindow& w) {
             // The synchronous notification runs the button's listeners before the call returns,
             // so the panel is already open when the command arrives.
             w.Content().GetPanelButton(Content::PropertyButton).setToggleState(true, juce::sendNotificationSync);
         },
         [](CommandsWindow& w) {
             EXPECT_TRUE(Shown(w, Content::PropertyButton));
             EXPECT_TRUE(w.Content().GetPropertyPanel().isVisible());
         }},
        {"56 hides the shown property panel", Id::ShowHidePropertyPanel,
         [](CommandsWindow& w) {
             w.Content().GetPanelButton(Content::PropertyButton).setToggleState(true, juce::sendNotificationSync);
         },
         [](CommandsWindow& w) {
             EXPECT_FALSE(Shown(w, Content::PropertyButton));
             EXPECT_FALSE(w.Content().GetPropertyPanel().isVisible());
         }},
        {"10 opens the batch lyric entry", Id::BatchLyricEntry, nullptr,
         [](CommandsWindow& w) { EXPECT_TRUE(w.Content().GetLyricEditor().isVisible()); }},
        {"13 opens the global parameters", Id::ShowHideGlobalParameterPanel, nullptr,
         [](CommandsWindow& w) { EXPECT_TRUE(w.Content().GetGlobalParameterPanel().isVisible()); }},
        {"14 toggles the tempo lane", Id::ShowHideTempoPanel,
         [](CommandsWindow& w) {
             // The lane starts shown, so the toggle has to hide it. The status change this setup
             // may cause is not in the count of 1 below.
             w.Content().GetPanelButton(Content::TempoButton).setToggleState(true, juce::sendNotificationSync);
         },
         [](CommandsWindow& w) {
             EXPECT_FALSE(w.Content().GetMainPanel().GetMarkPanel().GetLane(MarkStripLayout::Tempo).isVisible());
             EXPECT_EQ(w.statusChanges, 1);
         }},
        {"54 toggles the dynamics lane", Id::ShowHideDynamicsPanel,
         [](CommandsWindow& w) {
             // Starts from the hidden state, the reverse of the tempo case, so the two rows cover
             // both directions of a toggle.
             w.Content().GetPanelButton(Content::DynamicsButton).setToggleState(false, juce::sendNotificationSync);
         },
         [](CommandsWindow& w) {
             EXPECT_TRUE(w.Content().GetMainPanel().GetMarkPanel().GetLane(MarkStripLayout::Dynamics).isVisible());
         }},
        {"40 from Husky gives Note", Id::ShowNextTab,
         [](CommandsWindow& w) { w.Content().GetControlPanelStatus().SetEditMode(ControlPanelStatus::Husky); },
         [](CommandsWindow& w) {
             // Husky and Note are joined in the tab order: next from Husky is Note here, and
             // previous from Note is Husky in the case below.
             EXPECT_EQ(w.Content().GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Note);
         }},
        {"41 from Note gives Husky", Id::ShowPreviousTab, nullptr,
         [](CommandsWindow& w) {
             // There is no setup here because the test puts every new window into Note first.
             EXPECT_EQ(w.Content().GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Husky);
         }},
        {"41 from Volume gives Timing", Id::ShowPreviousTab,
         [](CommandsWindow& w) { w.Content().GetControlPanelStatus().SetEditMode(ControlPanelStatus::Volume); },
         [](CommandsWindow& w) {
             EXPECT_EQ(w.Content().GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Timing);
         }},
        {"28 in Timing still tells of a panel status change", Id::EditTiming,
         [](CommandsWindow& w) { w.Content().GetControlPanelStatus().SetEditMode(ControlPanelStatus::Timing); },
         [](CommandsWindow& w) {
             EXPECT_EQ(w.Content().GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Timing);
             // The mode was already Timing, so this one report comes from the command itself and
             // not from a change of mode.
             EXPECT_EQ(w.statusChanges, 1);
         }},
        {"30 chooses Pitch", Id::EditPitch, nullptr,
         [](CommandsWindow& w) {
             EXPECT_EQ(w.Content().GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Pitch);
             // A lower bound only: the mode really changes here, from Note, and the case does not
             // fix how many reports that makes.
             EXPECT_GE(w.statusChanges, 1);
         }},
        {"36 clears a bulk range and tells its listeners", Id::DrawTool,
         [](CommandsWindow& w) {
             // The tool is written straight into the status, and the range gives the command
             // something to clear.
             w.Content().GetControlPanelStatus().editTool = ControlPanelStatus::BulkSelection;
             w.Content().GetMainPanel().GetStatus().SetCollectiveSelectedRange(480, 1920);
         },
         [](CommandsWindow& w) {
             EXPECT_FALSE(w.Content().GetMainPanel().GetStatus().HasCollectiveSelectedRange());
             EXPECT_EQ(w.Content().GetControlPanelStatus().editTool, ControlPanelStatus::Draw);
             // The tool bar has to agree with the status, so the button is checked apart from the
             // field.
             EXPECT_TRUE(
                 w.Content().GetControlPanel().GetEditToolBar().GetButton(ControlPanelStatus::Draw).getToggleState());
             EXPECT_EQ(w.statusChanges, 1);
         }},
        {"35 clears every selection", Id::BulkSelectionTool,
         [](CommandsWindow& w) { w.Content().GetMainPanel().GetNoteArea().SelectAll(); },
         [](CommandsWindow& w) {
             EXPECT_TRUE(w.Content().GetMainPanel().GetNoteArea().GetSelection().IsEmpty());
             EXPECT_EQ(w.Content().GetControlPanelStatus().editTool, ControlPanelStatus::BulkSelection);
         }},
        {"46 selects the next quantize", Id::SelectNextQuantize, nullptr,
         [](CommandsWindow& w) {
             // No quantize is set beforehand, so entry 8 is right only for the quantize a new
             // window starts with. Changing that default or the order of the table changes this
             // number.
             EXPECT_EQ(w.Content().GetControlPanelStatus().GetQuantize().id, ControlPanelStatus::QuantizeTable()[8].id);
         }},
        {"99 inverts the English auto split", Id::AutoSplitEnglishLyrics,
         [](CommandsWindow& w) { w.Content().GetControlPanelStatus().englishLyricAutoSplit = true; },
         [](CommandsWindow& w) { EXPECT_FALSE(w.Content().GetControlPanelStatus().englishLyricAutoSplit); }},
        {"25 while playing does nothing", Id::InsertMeasure,
         [](CommandsWindow& w) { SetPlayHead(w.Processor().GetPluginStatus(), true, 2.0); },
         [](CommandsWindow& w) { EXPECT_FALSE(w.Track().GetUndoManager().canUndo()); }},
        {"25 stopped at 2.0 s and 120 BPM inserts a measure at tick 3840", Id::InsertMeasure,
         [](CommandsWindow& w) { SetPlayHead(w.Processor().GetPluginStatus(), false, 2.0); },
         [](CommandsWindow& w) {
             // The song's notes from tick 3840 on move by one 4/4 measure, in one undo step.
             const auto& notes = w.Track().GetScore().noteTrack;
             // At 120 BPM, 2.0 s is four quarter notes, and at 960 ticks each that is tick 3840.
             // The note starting exactly there counts as after the insertion point and moves to
             // 7680.
             EXPECT_EQ(static_cast<int>(notes.tree.getChild(5)[ScoreIds::Clock]), 3840 + 3840);
             // This note starts at 2880, before the insertion point, so it stays.
             EXPECT_EQ(static_cast<int>(notes.tree.getChild(4)[ScoreIds::Clock]), 6 * 480);
             EXPECT_EQ(w.Track().GetUndoManager().getUndoDescription(), "Insert Measure");
             // One undo must bring the note back and leave nothing more to undo, which shows that
             // the whole insertion was a single step.
             w.Track().GetUndoManager().undo();
             EXPECT_EQ(static_cast<int>(notes.tree.getChild(5)[ScoreIds::Clock]), 3840);
             EXPECT_FALSE(w.Track().GetUndoManager().canUndo());
         }},
        {"97 stopped deletes the measure", Id::DeleteMeasure,
         [](CommandsWindow& w) { SetPlayHead(w.Processor().GetPluginStatus(), false, 0.5); },
         [](CommandsWindow& w) {
             // 0.5 s at 120 BPM is tick 960, inside the first measure. That measure covers ticks 0
             // to 3839, so the note from 3840 comes first, at 0.
             EXPECT_EQ(static_cast<int>(w.Track().GetScore().noteTrack.tree.getChild(0)[ScoreIds::Clock]), 3840 - 3840);
             EXPECT_EQ(w.Track().GetUndoManager().getUndoDescription(), "Delete Measure");
         }},
    };
    return cases;
}

}  // namespace

// Runs every row in a window of its own, so toggles, selections and undo steps cannot leak from
// one row into the next.
TEST(SongEditorCommands, KeyPressesActOnThePanelsAndTheSong) {
    for (const auto& c : CommandCases()) {
        CommandsWindow window;
        window.Content().GetControlPanelStatus().SetEditMode(ControlPanelStatus::Note);
        if (c.before) c.before(window);
        // The count and the list of commands are cleared after the setup and before the key, or
        // the setup's own effects would be taken for the command's.
        window.statusChanges = 0;
        window.commands.performed.clear();
        window.KeyOf(c.command);
        // The array holds one element, the command's ID, so a key that performs nothing, or two
        // commands, fails here. The assertion ends the whole test, as a check without its command
        // would mean nothing.
        ASSERT_EQ(window.commands.performed, juce::Array<juce::CommandID>(c.command)) << c.what;
        SCOPED_TRACE(c.what);
        c.check(window);
    }
}

TEST(SongEditorCommands, ModeAndToolCommandsWaitWhileAButtonIsHeld) {
    CommandsWindow window;
    window.Content().GetControlPanelStatus().SetEditMode(ControlPanelStatus::Note);
    // JUCE keeps the current modifiers in a static, so this makes the left button look held to the
    // whole process. It has to be put back before the test ends.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    // Passing false performs the command before the call returns, while the button still counts as
    // held.
    window.commands.manager.invokeDirectly(Id::EditVolume, false);
    window.commands.manager.invokeDirectly(Id::EraserTool, false);
    window.commands.manager.invokeDirectly(Id::ShowNextTab, false);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // Still Note, so neither EditVolume nor ShowNextTab took effect.
    EXPECT_EQ(window.Content().GetControlPanelStatus().GetEditMode(), ControlPanelStatus::Note);
    EXPECT_NE(window.Content().GetControlPanelStatus().editTool, ControlPanelStatus::Eraser);
    // Panel toggles do not wait.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    window.commands.manager.invokeDirectly(Id::ShowHideGlobalParameterPanel, false);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_TRUE(window.Content().GetGlobalParameterPanel().isVisible());
}

namespace {

// The content of the dialog the content launched last.
template <typename Content>
Content* DialogContent(SongEditorWindow& window) {
    // Content is the template parameter here and hides the alias for SingerPluginContent above.
    auto* dialog = window.Content().GetOpenDialog();
    // Gives null both when no dialog is open and when its content is of another type, so callers
    // must check before using it.
    return dialog == nullptr ? nullptr : dynamic_cast<Content*>(dialog->getContentComponent());
}

}  // namespace

// The play position is stopped on the note at tick 3840, so that note moves by every measure
// inserted. With 1000 typed it moves by 999 measures, from 3840 to 3840000.
TEST(SongEditorCommands, TheMeasuresDialogInsertsWhatOkSaysAndCancelNothing) {
    struct DialogCase {
        const char* what;
        double typed;
        bool ok;
        int movedBy;  // measures the note at tick 3840 moves by
    };
    const DialogCase cases[] = {
        {"OK with 3", 3.0, true, 3},
        {"Cancel", 3.0, false, 0},
        {"1000 is held at 999", 1000.0, true, 999},
    };
    for (const auto& c : cases) {
        CommandsWindow window;
        SetPlayHead(window.Processor().GetPluginStatus(), false, 2.0);
        window.KeyOf(Id::InsertMeasures);
        auto* settings = DialogContent<EditMeasuresSettingsComponent>(window);
        ASSERT_NE(settings, nullptr) << c.what;
        settings->GetSlider().setValue(c.typed);
        (c.ok ? settings->GetOkButton() : settings->GetCancelButton()).triggerClick();
        // triggerClick only posts the click, so messages have to be pumped until the dialog has
        // gone before the song is read.
        ASSERT_TRUE(window.PumpUntil([&] { return window.Content().GetOpenDialog() == nullptr; })) << c.what;
        const auto& notes = window.Track().GetScore().noteTrack;
        EXPECT_EQ(static_cast<int>(notes.tree.getChild(5)[ScoreIds::Clock]), 3840 + 3840 * c.movedBy) << c.what;
        // Cancel must leave the undo history empty, and not merely the notes where they were.
        EXPECT_EQ(window.Track().GetUndoManager().canUndo(), c.ok) << c.what;
        if (c.ok) EXPECT_EQ(window.Track().GetUndoManager().getUndoDescription(), "Insert Measures") << c.what;
    }
}

TEST(SongEditorCommands, TheTuningDialogStoresTheLogRatioOnChangeOnly) {
    CommandsWindow window;
    Singer& track = window.Track();
    // The track keeps the natural logarithm of the pitch over 440 Hz, so 440 itself would be 0.
    track.ChangeTuningPitch(std::log(441.26 / 440.0));
    window.KeyOf(Id::ChangeTuningPitch);
    auto* tuning = window.Content().GetTuningPitchContent();
    ASSERT_NE(tuning, nullptr);
    EXPECT_EQ(DialogContent<TuningPitchContent>(window), tuning);
    // The dialog shows tenths: 441.26 appears as 441.3.
    EXPECT_DOUBLE_EQ(tuning->GetPitch(), 441.3);
    tuning->GetSlider().setValue(432.0);
    tuning->GetCancelButton().triggerClick();
    ASSERT_TRUE(window.PumpUntil([&] { return window.Content().GetOpenDialog() == nullptr; }));
    // Compared with the unrounded value, so neither the 432 typed nor the 441.3 displayed may
    // reach the track on Cancel.
    EXPECT_DOUBLE_EQ(track.GetTuningPitch(), std::log(441.26 / 440.0));

    window.KeyOf(Id::ChangeTuningPitch);
    // Fetched again because the earlier pointer belonged to the dialog that has closed.
    tuning = window.Content().GetTuningPitchContent();
    ASSERT_NE(tuning, nullptr);
    tuning->GetSlider().setValue(432.0);
    tuning->GetChangeButton().triggerClick();
    ASSERT_TRUE(window.PumpUntil([&] { return window.Content().GetOpenDialog() == nullptr; }));
    EXPECT_NEAR(track.GetTuningPitch(), std::log(432.0 / 440.0), 1e-12);
    // The literal checks the formula on its own: a ratio turned upside down would give a positive
    // value, and another base a different size.
    EXPECT_NEAR(track.GetTuningPitch(), -0.018349, 1e-6);
}

TEST(SongEditorCommands, ADialogStillOpenWhenTheEditorClosesChangesNothing) {
    CommandsWindow window;
    SetPlayHead(window.Processor().GetPluginStatus(), false, 2.0);
    window.KeyOf(Id::InsertMeasures);
    // The safe pointer turns null once the dialog is deleted, so the wait below needs nothing from
    // the content after the editor has closed.
    juce::Component::SafePointer<juce::DialogWindow> dialog(window.Content().GetOpenDialog());
    ASSERT_NE(dialog, nullptr);
    window.CloseEditor();
    ASSERT_TRUE(window.PumpUntil([&] { return dialog == nullptr; }));
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
}

TEST(SongEditorCommands, BatchLyricsGoToTheNotesAndARulerClickMovesTheTransport) {
    CommandsWindow window;
    window.KeyOf(Id::BatchLyricEntry);
    LyricEditorComponent& lyrics = window.Content().GetLyricEditor();
    ASSERT_TRUE(lyrics.isShowing());
    EXPECT_EQ(lyrics.maximumCount, 33);
    lyrics.GetSpaceToggle().setToggleState(true, juce::sendNotificationSync);
    // The bytes are UTF-8 and need the explicit pointer type, as a plain char pointer given to
    // juce::String is meant for ASCII.
    lyrics.GetLyricField().setText(juce::CharPointer_UTF8("\xe3\x81\x8b \xe3\x81\x8d \xe3\x81\x8f"));
    window.Click(lyrics.GetUpdateButton());
    const auto& notes = window.Track().GetScore().noteTrack.tree;
    EXPECT_EQ(notes.getChild(0)[ScoreIds::Lyric].toString(), juce::CharPointer_UTF8("\xe3\x81\x8b"));
    EXPECT_EQ(notes.getChild(2)[ScoreIds::Lyric].toString(), juce::CharPointer_UTF8("\xe3\x81\x8f"));
    // Three words were entered for the first three notes, so the fourth must show a lyric that is
    // not among them.
    EXPECT_EQ(notes.getChild(3)[ScoreIds::Lyric].toString(), juce::CharPointer_UTF8("\xe3\x81\x9d"));

    // A negative position cannot be mistaken for the expected 2.0, so the check below passes only
    // if the click moved the transport.
    window.transport.position = -1.0;
    MusicalSymbolPanel& marks = window.Content().GetMainPanel().GetMarkPanel();
    window.Click(marks, {marks.TickToX(3840), 4});
    // Tick 3840 is 2.0 s at 120 BPM. The click lands on a whole pixel, hence the tolerance.
    EXPECT_NEAR(window.transport.position, 2.0, 0.05);
}

}  // namespace cantelo
