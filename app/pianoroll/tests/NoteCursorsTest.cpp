/*
 * Checks, as tables, which cursor kind the pointer gets from the edit tool and the Ctrl key. Over
 * empty space these two are enough; over a note, the edge under the pointer and whether it is
 * inside the note count too.
 */
#include <gtest/gtest.h>

#include "app/pianoroll/NoteCursors.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

using Tool = ControlPanelStatus::EditTool;
using Kind = NoteCursorKind;

// Each row is tried without and with Ctrl. The bare 6 stands apart from the named tools and gets
// Parent both ways.
TEST(NoteCursors, OverEmptySpaceCtrlShiftsEachToolToTheNextKindOfWork) {
    struct Case {
        int tool;
        Kind plain, ctrl;
    } cases[] = {
        {Tool::Selection, Kind::Default, Kind::Pencil},
        {Tool::BulkSelection, Kind::Default, Kind::Pencil},
        {Tool::Draw, Kind::Pencil, Kind::Eraser},
        {Tool::Line, Kind::Pencil, Kind::Eraser},
        {Tool::Eraser, Kind::Eraser, Kind::Default},
        {Tool::SplitAndJoin, Kind::Default, Kind::Pencil},
        {6, Kind::Parent, Kind::Parent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AreaCursorFor(c.tool, false), c.plain) << "tool " << c.tool;
        EXPECT_EQ(AreaCursorFor(c.tool, true), c.ctrl) << "tool " << c.tool << " with Ctrl";
    }
}

// Edges are numbered as in NoteEdgeAt: 0 body, 1 start, 2 end. For the draw and line tools Ctrl
// wins over the edge, so Line on edge 1 erases. The split tool without Ctrl goes by the inside
// flag: true splits, false joins.
TEST(NoteCursors, OverANoteTheToolEdgeAndGridDecide) {
    struct Case {
        const char* what;
        int tool;
        bool ctrl;
        int edge;
        bool inside;
        Kind kind;
    } cases[] = {
        {"selection on an edge resizes", Tool::Selection, false, 1, true, Kind::LeftRightResize},
        {"selection on the body drags", Tool::Selection, false, 0, true, Kind::DraggingHand},
        {"draw on the end edge resizes", Tool::Draw, false, 2, true, Kind::LeftRightResize},
        {"line with Ctrl erases", Tool::Line, true, 1, true, Kind::Eraser},
        {"draw with Ctrl erases", Tool::Draw, true, 0, true, Kind::Eraser},
        {"eraser with Ctrl resizes at an edge", Tool::Eraser, true, 2, true, Kind::LeftRightResize},
        {"eraser erases", Tool::Eraser, false, 1, true, Kind::Eraser},
        {"bulk selection drags", Tool::BulkSelection, false, 1, true, Kind::DraggingHand},
        {"split inside a note", Tool::SplitAndJoin, false, 0, true, Kind::Split},
        {"join on a snapped edge", Tool::SplitAndJoin, false, 0, false, Kind::Join},
        {"split tool with Ctrl drags", Tool::SplitAndJoin, true, 0, true, Kind::DraggingHand},
    };
    for (const auto& c : cases) EXPECT_EQ(NoteCursorFor(c.tool, c.ctrl, c.edge, c.inside), c.kind) << c.what;
}

}  // namespace cantelo
