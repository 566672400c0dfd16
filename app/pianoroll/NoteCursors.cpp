/*
 * Picks the pointer shape for the note area from the edit tool, the Ctrl key and what lies under
 * the pointer, with one function for a note's body and one for empty space, neither of which keeps
 * any state.
 */
#include "app/pianoroll/NoteCursors.h"

#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

namespace {
NoteCursorKind EdgeCursor(int edge) {
    return edge == 1 || edge == 2 ? NoteCursorKind::LeftRightResize : NoteCursorKind::DraggingHand;
}
}  // namespace

NoteCursorKind NoteCursorFor(int editTool, bool ctrl, int edge, bool insideNote) {
    using Tool = ControlPanelStatus::EditTool;
    // Ctrl is settled before the switch: the two pen tools erase, and the remaining tools, Eraser
    // included, fall back to the edge shapes.
    if (ctrl) return editTool == Tool::Draw || editTool == Tool::Line ? NoteCursorKind::Eraser : EdgeCursor(edge);
    switch (editTool) {
        case Tool::SplitAndJoin: return insideNote ? NoteCursorKind::Split : NoteCursorKind::Join;
        case Tool::Eraser: return NoteCursorKind::Eraser;
        case Tool::BulkSelection: return NoteCursorKind::DraggingHand;
        default: return EdgeCursor(edge);
    }
}

NoteCursorKind AreaCursorFor(int editTool, bool ctrl) {
    using Tool = ControlPanelStatus::EditTool;
    switch (editTool) {
        case Tool::Selection:
        case Tool::BulkSelection:
        case Tool::SplitAndJoin: return ctrl ? NoteCursorKind::Pencil : NoteCursorKind::Default;
        case Tool::Draw:
        case Tool::Line: return ctrl ? NoteCursorKind::Eraser : NoteCursorKind::Pencil;
        case Tool::Eraser: return ctrl ? NoteCursorKind::Default : NoteCursorKind::Eraser;
        // An unknown tool number leaves the choice to the parent component.
        default: return NoteCursorKind::Parent;
    }
}

}  // namespace cantelo
