#include <gtest/gtest.h>

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/singer/Singer.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/tests/DialogTestSupport.h"

namespace cantelo {

namespace {

using plugincontent::ControlPanel;

// Searches depth first, the component itself before its children, and returns the first match that
// is showing. A component of the wanted type inside a hidden parent does not count, since
// isShowing looks at the parents too.
template <typename Wanted>
Wanted* ShowingChild(juce::Component& component) {
    if (auto* found = dynamic_cast<Wanted*>(&component); found != nullptr && found->isShowing()) return found;
    for (auto* child : component.getChildren())
        if (auto* found = ShowingChild<Wanted>(*child)) return found;
    return nullptr;
}

// Popups are desktop windows of their own and not children of the test window, so the search
// starts from each top-level component.
template <typename Wanted>
Wanted* ShowingOnDesktop() {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = ShowingChild<Wanted>(*desktop.getComponent(i))) return found;
    return nullptr;
}

struct ColumnOfContent {
    explicit ColumnOfContent(bool hostTempo = false, bool sync = false)
        : window(MakeStandInPluginTrack(), 1024, 576, true, hostTempo, sync) {}
    ControlPanel& Column() { return window.Content().GetControlPanel(); }
    juce::Label& ReadOut(int which) { return Column().GetReadOut(which); }
    // The display is updated by a direct call, so a test can read the new texts without waiting
    // for a refresh.
    void MoveTo(double seconds) {
        window.status.SetPosition(seconds);
        Column().UpdateTimeDisplay();
    }
    // Types as a user would: the double click opens the label's editor, selecting its text makes
    // the first character replace the old value, and return commits. A failed assertion leaves
    // just this helper; the calling test runs on.
    void TypeTempo(const juce::String& text) {
        window.DoubleClick(ReadOut(ControlPanel::TempoReadOut));
        auto* editor = ReadOut(ControlPanel::TempoReadOut).getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        // Keys go to the focused component, so the editor needs the focus before the first
        // character is sent.
        editor->grabKeyboardFocus();
        editor->selectAll();
        for (const auto c : text) window.Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
        window.Key(juce::KeyPress(juce::KeyPress::returnKey));
    }
    double FirstTempo() { return window.Track().GetScore().tempoTrack->GetEvent(0)[ScoreIds::Tempo]; }

    PluginContentWindow window;
};

}  // namespace

TEST(PluginControlPanel, ReadOutsOfThePlayPosition) {
    ColumnOfContent c;
    struct Case {
        double seconds;
        const char* position;
    };
    // The position is cut to milliseconds, not rounded: 65.25 s is 1 minute, 5 seconds and 250 ms,
    // while 3599.9999 s stays at 059:59.999 and does not jump to 060:00.000. The minutes run on
    // past an hour's 59.
    for (const Case row : {Case{65.25, "001:05.250"}, Case{3599.9999, "059:59.999"}, Case{3600.0, "060:00.000"},
                           Case{0.0, "000:00.000"}}) {
        c.MoveTo(row.seconds);
        EXPECT_EQ(c.ReadOut(ControlPanel::PositionReadOut).getText(), row.position);
    }
    c.MoveTo(0.5);
    EXPECT_EQ(c.ReadOut(ControlPanel::TempoReadOut).getText(), "120.00");
    EXPECT_EQ(c.ReadOut(ControlPanel::BeatReadOut).getText(), "4/4");
    EXPECT_EQ(c.ReadOut(ControlPanel::TuningReadOut).getText(), "440.0 Hz");
    for (int i = 0; i < ControlPanel::kNumReadOuts; ++i) EXPECT_TRUE(c.Column().GetCaption(i).isVisible());
}

TEST(PluginControlPanel, ATypedTempoIsOneMarkChange) {
    struct Case {
        const char* typed;
        double stored;
    };
    // Values outside the range are refused, not clamped: 19.9 and 400.01 leave the stored 120. The
    // tiny excess of 400.0004 is accepted and stored as exactly 400.
    for (const Case row : {Case{"130", 130.0}, Case{"19.9", 120.0}, Case{"400.01", 120.0}, Case{"abc", 120.0},
                           Case{"400.0004", 400.0}}) {
        SCOPED_TRACE(row.typed);
        ColumnOfContent c;
        c.MoveTo(0.5);
        int told = 0;
        c.Column().onTempoChanged = [&told](juce::ValueTree) { ++told; };
        auto& undo = c.window.Track().GetUndoManager();
        // Remembers whether there was anything to undo before the edit, so a refused value can be
        // shown to add no step.
        const int steps = undo.getNumActionsInCurrentTransaction() + (undo.canUndo() ? 1 : 0);
        c.TypeTempo(row.typed);
        EXPECT_EQ(c.FirstTempo(), row.stored);
        // After a refused value the read-out has to return to the stored tempo, for example from
        // "abc" to "120.00".
        TestWindow::Pump(60);
        EXPECT_EQ(c.ReadOut(ControlPanel::TempoReadOut).getText(), juce::String(row.stored, 2));
        // A row counts as accepted when its stored tempo differs from the initial 120, so a row
        // that types 120 itself would not fit this check.
        const bool taken = row.stored != 120.0;
        EXPECT_EQ(told, taken ? 1 : 0);
        EXPECT_EQ(undo.canUndo(), taken || steps > 0);
        if (taken) {
            EXPECT_EQ(undo.getUndoDescription(), "Change Tempo");
            // A single undo brings back 120 and leaves nothing more to undo, which proves that the
            // edit was one step.
            undo.undo();
            EXPECT_EQ(c.FirstTempo(), 120.0);
            EXPECT_FALSE(undo.canUndo());
        }
    }
}

TEST(PluginControlPanel, NoTempoEditWhileFollowingTheHostOrPlaying) {
    {
        ColumnOfContent c(true, true);
        c.MoveTo(0.5);
        EXPECT_FALSE(c.ReadOut(ControlPanel::TempoReadOut).isEditableOnDoubleClick());
        c.window.DoubleClick(c.ReadOut(ControlPanel::TempoReadOut));
        EXPECT_EQ(c.ReadOut(ControlPanel::TempoReadOut).getCurrentTextEditor(), nullptr);
    }
    // With a host tempo available but sync off, the tempo is the user's to edit. Playback then
    // locks it, and sync is switched on before the stop so that the last check sees sync alone
    // keeping the lock.
    ColumnOfContent c(true, false);
    EXPECT_TRUE(c.ReadOut(ControlPanel::TempoReadOut).isEditableOnDoubleClick());
    c.window.processor.StartPlayback();
    // The message is handed over directly after each change of play state, so the result can be
    // checked without waiting for the queue.
    c.window.Content().handleCommandMessage(5);
    EXPECT_FALSE(c.ReadOut(ControlPanel::TempoReadOut).isEditableOnDoubleClick());
    c.window.Content().SetTempoSyncState(true);
    c.window.processor.StopPlayback();
    c.window.Content().handleCommandMessage(5);
    EXPECT_FALSE(c.ReadOut(ControlPanel::TempoReadOut).isEditableOnDoubleClick());
}

TEST(PluginControlPanel, TheTimeSignaturePopupOpensOnlyWhenStopped) {
    struct Case {
        int playState;
        bool opens;
    };
    // Playing and recording both keep the time signature popup shut, but playing still lets the
    // tuning command through, so the rows tell the two rules apart.
    for (const Case row : {Case{PluginStatus::kPlayingFromEditor, false}, Case{PluginStatus::kRecording, false},
                           Case{PluginStatus::kStopped, true}}) {
        SCOPED_TRACE(row.playState);
        ColumnOfContent c;
        c.MoveTo(0.5);
        if (row.playState == PluginStatus::kPlayingFromEditor) c.window.status.StartEditorPlayback();
        if (row.playState == PluginStatus::kRecording) c.window.status.StartRecording();
        ASSERT_EQ(c.window.status.GetPlayState(), row.playState);
        // Clears what opening the window may have recorded, so the later check sees the commands
        // of this row's clicks.
        c.window.commands.performed.clear();
        c.window.DoubleClick(c.ReadOut(ControlPanel::TuningReadOut));
        // The tuning dialog the command opened goes before the next double click.
        TestWindow::Pump(30);
        c.window.Content().CloseDialogPanel();
        c.window.DoubleClick(c.ReadOut(ControlPanel::BeatReadOut));
        TestWindow::Pump(100);
        EXPECT_EQ(ShowingOnDesktop<TimeSignaturePopupComponent>() != nullptr, row.opens);
        // The tuning command too is refused while recording.
        EXPECT_EQ(c.window.commands.performed.contains(ControlPanel::kTuningPitchCommand),
                  row.playState != PluginStatus::kRecording);
        // The search for the popup covers the whole desktop, so one left open would be found by a
        // later row.
        juce::PopupMenu::dismissAllActiveMenus();
        TestWindow::Pump(60);
    }
}

TEST(PluginControlPanel, FreezingShowsTheOverlayThenAFrozenTrackAndCancelledUnlockKeepsIt) {
    ColumnOfContent c;
    auto& freeze = c.Column().GetFreezeButton();
    EXPECT_TRUE(freeze.getTooltip().startsWith("Freeze track\n"));
    // Counting starts after the window has opened, so the single change expected below belongs to
    // the click.
    c.window.guiStatusChanges = 0;
    c.window.Click(freeze);
    // The button shows the frozen position at once, while the render still has to finish; the two
    // waits below cover the state and then the overlay.
    EXPECT_TRUE(freeze.getToggleState());
    EXPECT_EQ(c.window.guiStatusChanges, 1);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return c.window.Track().GetFreezeState() == FreezeState::kFrozen; }));
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !c.window.Content().GetProgress().isVisible(); }));
    EXPECT_TRUE(freeze.getToggleState());

    c.window.Click(freeze);
    // Unlocking asks first. The alert appears some time after the click, so it is waited for
    // before it is used.
    ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
    EXPECT_EQ(DialogTesting::ShownAlert()->getName(), "Cantelo Song ARA Plugin");
    DialogTesting::PressAlertButton(*DialogTesting::ShownAlert(), "Cancel");
    EXPECT_TRUE(freeze.getToggleState());
    EXPECT_EQ(c.window.Track().GetFreezeState(), FreezeState::kFrozen);

    // The first answer changed nothing, so the same click asks again, and this time OK releases
    // the track.
    c.window.Click(freeze);
    ASSERT_TRUE(TestWindow::PumpUntil([] { return DialogTesting::ShownAlert() != nullptr; }));
    DialogTesting::PressAlertButton(*DialogTesting::ShownAlert(), "OK");
    EXPECT_FALSE(freeze.getToggleState());
    EXPECT_EQ(c.window.Track().GetFreezeState(), FreezeState::kNotFrozen);
}

TEST(PluginControlPanel, UndoAndRedoButtonsTriggerTheirCommands) {
    ColumnOfContent c;
    c.window.commands.performed.clear();
    c.window.Click(c.Column().GetUndoButton());
    c.window.Click(c.Column().GetRedoButton());
    // Both commands are awaited together and then compared as a list, which checks their order as
    // well. The target merely records them, so the track's empty history does not matter.
    EXPECT_TRUE(TestWindow::PumpUntil([&] { return c.window.commands.performed.size() >= 2; }));
    EXPECT_EQ(c.window.commands.performed,
              juce::Array<juce::CommandID>(
                  {juce::StandardApplicationCommandIDs::undo, juce::StandardApplicationCommandIDs::redo}));
}

}  // namespace cantelo
