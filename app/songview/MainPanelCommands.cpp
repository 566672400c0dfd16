/*
 * Turns application commands into zoom steps, note moves and clipboard edits on the main panel.
 * applicationCommandInvoked gives up when the edit mode has no target panel, handles zoom, then
 * drops everything else while recording. Move and series commands go on to the note area, and
 * commands without a case of their own reach RouteClipboardCommand only while the editor is
 * active. There the selection picks the receiver for delete, cut and copy, while the clipboard's
 * content picks it for paste.
 */
#include "app/curves/VibratoPanel.h"
#include "app/songview/MainPanel.h"
#include "app/editorbase/BasePanel.h"
#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Id = SongEditorCommandIDs;

// Clipboard sources that decide where a paste goes.
constexpr int kNotesSource = 0;
constexpr int kFirstMarkSource = 10;
constexpr int kLastMarkSource = 13;
constexpr int kBulkSource = 21;

// The note area's move directions.
constexpr int kMoveUp = 0, kMoveDown = 1, kMoveLeft = 2, kMoveRight = 3, kOctaveUp = 4, kOctaveDown = 5;

// Probes the kinds in ascending order, so the lowest match wins if several report true. With no
// match the result is -1, which Paste sends to the mode's panel.
int ClippedSource(const Clipboard& clipboard) {
    for (int kind = 0; kind <= kBulkSource; ++kind)
        if (clipboard.IsClippedSource(kind)) return kind;
    return -1;
}

}  // namespace

bool MainPanel::IsEditorActive() const {
    return controller.hasKeyboardFocus(true) || lastPressInEditor;
}

// Each press heard overwrites the flag, so one outside the controller and its descendants clears
// it and leaves IsEditorActive to the keyboard focus.
void MainPanel::PressWatcher::mouseDown(const juce::MouseEvent& e) {
    panel.lastPressInEditor = e.eventComponent == &panel.controller || panel.controller.isParentOf(e.eventComponent);
}

// Null both when the mode has no panel and when its panel is not a BasePanel.
BasePanel* MainPanel::TargetPanel() const {
    return dynamic_cast<BasePanel*>(GetModePanel(controlStatus.GetEditMode()));
}

void MainPanel::applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo& info) {
    BasePanel* target = TargetPanel();
    if (target == nullptr) return;
    const int command = info.commandID;
    const bool locked = pluginStatus.GetPlayState() == PluginStatus::kRecording;
    switch (command) {
        // Zoom steps go through the sliders, whose asynchronous notification lets this handler
        // return before listeners react. The vertical steps have the opposite sign because a
        // larger vertical zoom shows more pitch, as in VerticalLength.
        case Id::ZoomInHorizontal:
            horizontalZoom.setValue(horizontalZoom.getValue() + 10 * 0.1, juce::sendNotificationAsync);
            return;
        case Id::ZoomOutHorizontal:
            horizontalZoom.setValue(horizontalZoom.getValue() - 1.0, juce::sendNotificationAsync);
            return;
        case Id::ZoomInVertical:
            verticalZoom.setValue(verticalZoom.getValue() - 10 * 0.001, juce::sendNotificationAsync);
            return;
        case Id::ZoomOutVertical:
            verticalZoom.setValue(verticalZoom.getValue() + 0.01, juce::sendNotificationAsync);
            return;
        default: break;
    }
    // Tested after the zoom cases, so zooming still works while recording; even Copy and the
    // selection commands stop here.
    if (locked) return;
    switch (command) {
        case Id::MoveUp:
        case Id::MoveDown:
        case Id::MoveLeft:
        case Id::MoveRight:
        case Id::MoveUpAnOctave:
        case Id::MoveDownAnOctave:
        case Id::SelectSeriesRight:
        case Id::SelectSeriesLeft: RouteMoveCommand(command); return;
        case Id::PasteOnlyLyrics:
            if (clipboard->IsClippedSource(kNotesSource)) noteArea->PasteLyrics(*clipboard);
            return;
        case Id::VowelTimingCorrection:
            if (controlStatus.GetEditMode() == ControlPanelStatus::Timing) {
                NWSingerWrapper::PhonemeTables tables;
                tables.vowels = [](int language) {
                    return SingerConstants::GetVowels(static_cast<SingerConstants::VoiceLanguageID>(language));
                };
                tables.suffixes = [](int language) {
                    return SingerConstants::GetPhonemeSuffixes(static_cast<SingerConstants::VoiceLanguageID>(language));
                };
                track.AlignVowelsToNotes(status.rememberedStart, status.rememberedEnd, tables);
            }
            return;
        default:
            if (IsEditorActive()) RouteClipboardCommand(command);
            return;
    }
}

void MainPanel::RouteMoveCommand(int command) {
    // Selected marks block the move keys so the notes don't shift instead, except with the bulk
    // tool, where the mark selection is disregarded.
    if (MarksSelected() && controlStatus.editTool != ControlPanelStatus::BulkSelection) return;
    if (controlStatus.GetEditMode() != ControlPanelStatus::Note) return;
    switch (command) {
        case Id::MoveUp: noteArea->MoveSelectedNotes(kMoveUp); break;
        case Id::MoveDown: noteArea->MoveSelectedNotes(kMoveDown); break;
        case Id::MoveLeft: noteArea->MoveSelectedNotes(kMoveLeft); break;
        case Id::MoveRight: noteArea->MoveSelectedNotes(kMoveRight); break;
        case Id::MoveUpAnOctave: noteArea->MoveSelectedNotes(kOctaveUp); break;
        case Id::MoveDownAnOctave: noteArea->MoveSelectedNotes(kOctaveDown); break;
        case Id::SelectSeriesRight: noteArea->SelectSeries(true); break;
        case Id::SelectSeriesLeft: noteArea->SelectSeries(false); break;
        default: break;
    }
}

// Requires a non-null TargetPanel, which applicationCommandInvoked has checked before calling.
void MainPanel::RouteClipboardCommand(int command) {
    BasePanel* target = TargetPanel();
    const bool bulkRange = status.collectiveStart != status.collectiveEnd;
    const bool bulkTool = controlStatus.editTool == ControlPanelStatus::BulkSelection;
    // A non-empty bulk range outranks selected marks, which outrank the mode's panel. The casts
    // give the conditional one common pointer type.
    ClippedField* routed = bulkRange         ? static_cast<ClippedField*>(collectiveSelection.get())
                           : MarksSelected() ? static_cast<ClippedField*>(markPanel.get())
                                             : static_cast<ClippedField*>(target);
    const double seconds = target->GetPlayPosition();
    switch (command) {
        case Id::Delete: routed->Delete(); break;
        case Id::Cut: routed->Cut(*clipboard); break;
        case Id::Copy: routed->Copy(*clipboard); break;
        case Id::Paste: {
            // Paste follows what was copied, not what is selected now: source 12 goes to the mark
            // lanes even with notes selected, 21 to the bulk selection, and other sources to the
            // mode's panel.
            const int source = ClippedSource(*clipboard);
            ClippedField* into = source == kBulkSource ? static_cast<ClippedField*>(collectiveSelection.get())
                                 : source >= kFirstMarkSource && source <= kLastMarkSource
                                     ? static_cast<ClippedField*>(markPanel.get())
                                     : static_cast<ClippedField*>(target);
            into->Paste(*clipboard, seconds);
            break;
        }
        case Id::SelectAll:
            if (bulkTool)
                collectiveSelection->SelectAll();
            else if (MarksSelected())
                markPanel->SelectAll();
            else
                target->SelectAll();
            break;
        case Id::DeselectAll:
            if (bulkTool) {
                status.ClearCollectiveSelectedRange();
            } else {
                // Marks and the mode's panel are both cleared, whichever holds the selection.
                ClearMarkSelections();
                target->ClearSelection();
                if (target == noteArea.get()) noteArea->DeselectAll();
            }
            break;
        default: break;
    }
}

}  // namespace cantelo
