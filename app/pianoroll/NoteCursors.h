#pragma once

namespace cantelo {

// The pointer shapes of the note area, before they become cursors: the four drawn
// by the note area itself and JUCE's standard ones it uses.
enum class NoteCursorKind { Default, Pencil, Eraser, Split, Join, DraggingHand, LeftRightResize, Parent };

// Over a note body. edge is NoteEdgeAt's answer for the pointer; insideNote tells
// whether the pointer's tick, snapped to the grid, lies strictly inside the note.
NoteCursorKind NoteCursorFor(int editTool, bool ctrl, int edge, bool insideNote);

// Over empty space: Ctrl turns selecting into drawing, drawing into erasing and
// erasing into selecting.
NoteCursorKind AreaCursorFor(int editTool, bool ctrl);

}  // namespace cantelo
