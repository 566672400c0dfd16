/*
 * Translates between the editor's command IDs and the control panel's tool and mode numbers.
 */
#include "app/editorstate/SongEditorCommandIDs.h"

#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

namespace SongEditorCommandIDs {

int EditToolOfCommand(juce::CommandID id) {
    // A tool's number is its offset from SelectionTool, so the IDs up to SplitAndJoinTool must
    // stay contiguous and in tool order.
    return id >= SelectionTool && id <= SplitAndJoinTool ? id - SelectionTool : -1;
}

juce::CommandID CommandOfEditTool(int tool) {
    // JUCE treats 0 as an invalid command ID, so it can stand for no command.
    return tool >= ControlPanelStatus::Selection && tool <= ControlPanelStatus::SplitAndJoin ? SelectionTool + tool : 0;
}

int EditModeOfCommand(juce::CommandID id) {
    switch (id) {
        case EditScore: return ControlPanelStatus::Note;
        case EditTiming: return ControlPanelStatus::Timing;
        case EditVolume: return ControlPanelStatus::Volume;
        case EditPitch: return ControlPanelStatus::Pitch;
        case EditVibrato: return ControlPanelStatus::Vibrato;
        case EditAlphaDetails: return ControlPanelStatus::Age;
        case EditHuskiness: return ControlPanelStatus::Husky;
        default: return 0;
    }
}

}  // namespace SongEditorCommandIDs

}  // namespace cantelo
