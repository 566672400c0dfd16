/*
 * Turns two streams of integer ids into actions on the song editor: commands from the command
 * manager and notifications from the processor. A command is tried as an edit mode, then as an
 * edit tool, then as a panel button, and reaches the switch only if none of these claims it.
 * Measure edits require IsStopped(), while changes of mode, tool and quantize wait for no mouse
 * button to be down; a command that arrives at the wrong moment is dropped, not queued.
 */
#include <array>

#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SingerControlPanel.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/editorbase/StatusBar.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;

// Both ends are included; ids outside 10 to 99 are ignored.
constexpr int kFirstCommand = 10;
constexpr int kLastCommand = 99;
// The value with which the preparing-playback notice is shown, so that it can be cleared.
constexpr int kPreparingValue = 1;

// Processor notification ids.
enum : int {
    // These values must equal the ids the processor sends, since handleCommandMessage() compares
    // plain integers.
    kPositionChanged = 1,
    kPlayStateChanged = 5,
    kPreparingPlayback = 13,
    kPlaybackReady = 14,
    kSynthesisFailed = 16,
    kNoVoiceLoaded = 17,
};

}  // namespace

bool SingerPluginContent::IsLocked() const {
    // Reads the mouse state at the moment of the call, so a shortcut pressed during a drag cannot
    // switch the mode or tool under it.
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

void SingerPluginContent::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    const int command = info.commandID;
    if (command < kFirstCommand || command > kLastCommand) return;
    const int mode = Id::EditModeOfCommand(command);
    if (mode != 0) {
        if (!IsLocked()) SelectEditMode(mode);
        return;
    }
    // Here a negative value means no match, because 0 counts as a tool; for modes above, 0 means
    // no match.
    const int tool = Id::EditToolOfCommand(command);
    if (tool >= 0) {
        if (!IsLocked()) SelectEditTool(tool);
        return;
    }
    if (panelButtons.FollowCommand(command)) return;
    switch (command) {
        case Id::InsertMeasure:
        case Id::DeleteMeasure:
            if (IsStopped()) InsertOrDeleteMeasure(command == Id::InsertMeasure);
            return;
        case Id::InsertMeasures:
        case Id::DeleteMeasures:
            if (IsStopped()) OpenMeasuresDialog(command == Id::InsertMeasures);
            return;
        case Id::ShowNextTab:
        case Id::ShowPreviousTab:
            if (!IsLocked()) StepEditMode(command == Id::ShowNextTab ? 1 : -1);
            return;
        case Id::SelectNextQuantize:
            if (!IsLocked()) GetControlPanelStatus().SelectNextQuantize();
            return;
        case Id::SelectPreviousQuantize:
            if (!IsLocked()) GetControlPanelStatus().SelectPreviousQuantize();
            return;
        case Id::ChangeTuningPitch: OpenTuningPitchDialog(); return;
        case Id::AutoSplitEnglishLyrics:
            GetControlPanelStatus().englishLyricAutoSplit = !GetControlPanelStatus().englishLyricAutoSplit;
            return;
        default: return;
    }
}

void SingerPluginContent::SelectEditMode(int mode) {
    GetControlPanelStatus().SetEditMode(mode);
    PanelStatusChanged();
}

void SingerPluginContent::StepEditMode(int direction) {
    GetControlPanelStatus().StepEditMode(direction);
}

void SingerPluginContent::SelectEditTool(int tool) {
    GetControlPanelStatus().editTool = tool;
    controlPanel->SetCurrentTool(tool);
    // Bulk selection starts with the ordinary selections cleared; any other tool clears the
    // collective range instead.
    if (tool == ControlPanelStatus::BulkSelection)
        mainPanel->ClearSelections(true);
    else
        mainPanel->GetStatus().ClearCollectiveSelectedRange();
    PanelStatusChanged();
}

void SingerPluginContent::InsertOrDeleteMeasure(bool insert) {
    // The measure is chosen by the play position, not by the selection.
    const int tick = PlayPositionTick();
    if (insert)
        GetSinger().InsertMeasure(tick, 1);
    else
        GetSinger().DeleteMeasure(tick, 1);
}

void SingerPluginContent::handleCommandMessage(int id) {
    switch (id) {
        case kPositionChanged:
            // Starting a running juce::Timer restarts its countdown. With notices arriving every
            // 10 ms, a 40 ms timer restarted each time would never fire, so a running one is left
            // alone.
            if (!isTimerRunning()) startTimer(kRefreshIntervalMs);
            return;
        case kPlayStateChanged:
            SetEditable();
            repaint();
            return;
        case kPreparingPlayback:
            ShowStatus(StatusBar::Kind::Progress, TRANS("Preparing playback..."), kPreparingValue);
            return;
        case kPlaybackReady:
            // There may be no status bar among the parents, in which case nothing needs clearing.
            if (auto* container = StatusBarContainer::FindFor(this)) container->ClearStatusMessage(kPreparingValue);
            return;
        case kSynthesisFailed: ShowStatus(StatusBar::Kind::Failure, TRANS("Failed to synthesize.")); return;
        case kNoVoiceLoaded: ShowNoVoiceLoaded(); return;
        default: return;
    }
}

}  // namespace cantelo
