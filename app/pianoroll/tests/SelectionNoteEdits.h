#pragma once

#include <vector>

#include "app/editorstate/NoteEntry.h"
#include "app/pianoroll/NoteContextMenu.h"

namespace cantelo {

class NWSingerWrapper;
class SelectedNoteInfo;

// The context menu's note edits written straight through the song track, so the
// menu's tests need no note area: each one undoable note change, a flag or a
// language set on every selected note (nothing when none is selected), a slur mark
// toggled on one note. A set flag is
// stored as true, a cleared one removed. The track, the entries and the selection
// must outlive the edits.
NoteContextMenu::Edits MakeSelectionNoteEdits(NWSingerWrapper& track, const std::vector<NoteEntry>& entries,
                                              const SelectedNoteInfo& selection);

}  // namespace cantelo
