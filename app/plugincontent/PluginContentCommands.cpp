// The content's part of the plug-in command table: panels, measures, tuning, edit modes
// and tools, quantize steps, transport, tempo sync, settings toggles, undo and redo
// (the measure and tuning dialogs are PluginDialogs'). The panels act on the other
// commands themselves.
#include "app/common/Config.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/songview/MainPanel.h"
#include "app/editorbase/StatusBar.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/PluginCommandTable.h"
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginDialogs.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/widgets/ApplicationShortcutBlocker.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;
namespace Table = PluginCommandTable;
// Must equal kPositionRefresh in PluginContentMessages.cpp, a separate constant:
// handleCommandMessage takes this number there, refreshes the position by force and repaints.
// Change the two together.
constexpr int kPositionRefreshMessage = 2;

// Reads the live modifier state, not the state at the time of the key press, so the answer can
// differ between two calls.
bool IsMouseButtonDown() {
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

// Commands that a held mouse button holds back (a drag in progress owns the editor).
bool WaitsForMouseUp(juce::CommandID command) {
    // The two lookups mark "not mine" differently: mode 0 is no edit mode, while tool 0 is a tool
    // and a negative number is none. Hence != 0 for one and >= 0 for the other.
    return Id::EditModeOfCommand(command) != 0 || Id::EditToolOfCommand(command) >= 0 || command == Id::ShowNextTab ||
           command == Id::ShowPreviousTab || command == Id::SelectNextQuantize ||
           command == Id::SelectPreviousQuantize || command == Table::Play || command == Table::Stop ||
           command == Table::ReturnToZero;
}

}  // namespace

// Values are copied at the time of the call, so a context kept for later goes stale. undoManager
// is the exception: it points at the singer's own manager and must not be used after the singer is
// gone.
PluginCommandTable::Context PluginContent::GetCommandContext(bool araView) {
    PluginCommandTable::Context context;
    context.araView = araView;
    context.playState = static_cast<int>(GetPluginStatus().GetPlayState());
    context.hasMusicalContext = hostTempoAvailable;
    context.editMode = GetControlPanelStatus().GetEditMode();
    context.editTool = GetControlPanelStatus().editTool;
    context.undoManager = &GetSinger().GetUndoManager();
    context.noteAreaFocused = IsNoteLabelSequenceFocused();
    context.returnToStartPosition = Config::GetInstance().GetReturnToStartPosition();
    return context;
}

// Both callbacks capture shownContent rather than a content, and ask it again at each call. A
// content that was replaced is thus followed, and a null answer (no content shown) blocks and
// swallows nothing.
std::unique_ptr<ApplicationShortcutBlocker> PluginContent::MakeShortcutBlocker(
    juce::KeyPressMappingSet& mappings, std::function<PluginContent*()> shownContent) {
    auto blocker = std::make_unique<ApplicationShortcutBlocker>(mappings, [shownContent] {
        auto* content = shownContent();
        return content != nullptr && content->dialogPanel->isVisible();
    });
    // A separate condition from the dialog's: it holds while the singer is freezing, whether or
    // not the dialog panel is visible.
    blocker->swallowMapped = [shownContent] {
        auto* content = shownContent();
        return content != nullptr && content->GetSinger().GetFreezeState() == FreezeState::kFreezing;
    };
    return blocker;
}

void PluginContent::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    const juce::CommandID command = info.commandID;
    // The command is dropped, not queued: it has to be given again once the button is up. This
    // stands before the dispatch so that a drag never sees its mode or tool change midway.
    if (WaitsForMouseUp(command) && IsMouseButtonDown()) return;
    if (const int mode = Id::EditModeOfCommand(command); mode != 0) {
        SelectEditMode(mode);
        return;
    }
    if (const int tool = Id::EditToolOfCommand(command); tool >= 0) {
        SelectEditTool(tool);
        return;
    }
    // The panel buttons come before the switch, and a command they follow ends here. A case below
    // for such a command would not be reached.
    if (panelButtons.FollowCommand(command)) return;
    switch (command) {
        case Id::InsertMeasure:
        case Id::DeleteMeasure:
            // Measures change only while stopped, both directly here and through the dialog below.
            // The direct commands work on a single measure.
            if (IsStopped()) EditMeasures(command == Id::InsertMeasure, 1);
            return;
        case Id::InsertMeasures:
        case Id::DeleteMeasures:
            if (IsStopped()) ShowMeasuresDialog(command == Id::InsertMeasures);
            return;
        case Id::ChangeTuningPitch:
            // Looser than the measure commands: playback may go on, and just recording holds the
            // dialog back.
            if (GetPluginStatus().GetPlayState() != PluginStatus::kRecording) ShowTuningPitchDialog();
            return;
        case Id::ShowNextTab:
        case Id::ShowPreviousTab:
            GetControlPanelStatus().StepEditMode(command == Id::ShowNextTab ? 1 : -1);
            PanelStatusChanged();
            return;
        case Id::SelectNextQuantize: GetControlPanelStatus().SelectNextQuantize(); return;
        case Id::SelectPreviousQuantize: GetControlPanelStatus().SelectPreviousQuantize(); return;
        case Table::Play:
            // A toggle for playback this editor started. In another state, also when something
            // else is playing, it asks for a start.
            if (GetPluginStatus().GetPlayState() == PluginStatus::kPlayingFromEditor)
                processor.StopPlayback();
            else
                processor.StartPlayback();
            // Posted rather than called, so UpdateRecordingState and the repaint run from the
            // message queue after this command has returned.
            postCommandMessage(ProcessorCommandIDs::PlayStateChanged);
            return;
        case Table::Stop:
            processor.StopPlayback();
            postCommandMessage(ProcessorCommandIDs::PlayStateChanged);
            return;
        case Table::ReturnToZero:
            GetPluginStatus().SetPosition(0.0);
            // Leads to RefreshPosition(true), which updates the time display and scrolls by force.
            // Setting the position alone would leave both as they were.
            postCommandMessage(kPositionRefreshMessage);
            return;
        case Id::SwitchTempoSync:
            // tempoSync is read here but not changed; the processor gets the request. The shown
            // state follows when the window hands TempoSyncChanged on as SetTempoSyncState.
            if (hostTempoAvailable) processor.SetTempoSync(!tempoSync);
            return;
        case Id::AutoSplitEnglishLyrics:
            GetControlPanelStatus().englishLyricAutoSplit = !GetControlPanelStatus().englishLyricAutoSplit;
            return;
        case Table::ReturnToStartPosition:
            Config::GetInstance().SetReturnToStartPosition(!Config::GetInstance().GetReturnToStartPosition());
            // Has the command manager tell its listeners to ask for the command states again;
            // GetCommandContext then reads the new setting.
            GetCommandManager().commandStatusChanged();
            return;
        case juce::StandardApplicationCommandIDs::undo: UndoOrRedo(false); return;
        case juce::StandardApplicationCommandIDs::redo: UndoOrRedo(true); return;
        default: return;
    }
}

void PluginContent::SelectEditMode(int mode) {
    // Setting the mode is skipped when it is already chosen, but PanelStatusChanged still runs, so
    // choosing the current mode again brings the panels in line.
    if (GetControlPanelStatus().GetEditMode() != mode) GetControlPanelStatus().SetEditMode(mode);
    PanelStatusChanged();
}

void PluginContent::SelectEditTool(int tool) {
    GetControlPanelStatus().editTool = tool;
    controlPanel->SetCurrentTool(tool);
    // What stays selected depends on the new tool. BulkSelection starts with the selections
    // cleared, the eraser keeps the collective range, and the other tools drop that range.
    if (tool == ControlPanelStatus::BulkSelection)
        mainPanel->ClearSelections(true);
    else if (tool != ControlPanelStatus::Eraser)
        mainPanel->GetStatus().ClearCollectiveSelectedRange();
    PanelStatusChanged();
}

bool PluginContent::EditMeasures(bool insert, int count) {
    return dialogs->EditMeasures(insert, count);
}

void PluginContent::ShowMeasuresDialog(bool insert) {
    dialogs->ShowMeasures(insert);
}

void PluginContent::ShowTuningPitchDialog() {
    dialogs->ShowTuningPitch();
}

void PluginContent::UndoOrRedo(bool redo) {
    if (GetPluginStatus().GetPlayState() == PluginStatus::kRecording) return;
    Singer& singer = GetSinger();
    juce::UndoManager& undo = singer.GetUndoManager();
    // Asked before onBeginEdit, so an empty history opens no edit and shows no failure.
    if (!(redo ? undo.canRedo() : undo.canUndo())) return;
    // The two callbacks bracket the step and must stay paired, also when it fails: onEndEdit runs
    // before the result is looked at. Either may be unset, and calling an empty std::function
    // throws.
    if (singer.onBeginEdit) singer.onBeginEdit();
    const bool done = redo ? undo.redo() : undo.undo();
    if (singer.onEndEdit) singer.onEndEdit();
    if (!done)
        ShowStatusMessage(StatusBar::Kind::Failure, redo ? TRANS("Failed to redo.") : TRANS("Failed to undo."), 0);
}

}  // namespace cantelo
