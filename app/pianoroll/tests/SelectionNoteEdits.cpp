/*
 * Builds the callbacks through which a note context menu changes notes in a song track. Each
 * callback copies the affected notes, edits the copies and hands them with their indices to the
 * track in a single call. The entries are only read here. The selection is looked up when a
 * callback runs, not when it is built.
 */
#include "app/pianoroll/tests/SelectionNoteEdits.h"

#include "app/common/ScoreIds.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

namespace {

// Copies of the selected notes, changed by edit, written as one change.
template <typename Edit>
void ChangeSelected(NWSingerWrapper& track, const std::vector<NoteEntry>& entries, const SelectedNoteInfo& selection,
                    Edit edit) {
    // Parallel lists: notes[i] is the replacement for the note at indices[i].
    std::vector<int> indices;
    std::vector<juce::ValueTree> notes;
    for (const int index : selection.GetSelectedIndices()) {
        // An index with no matching entry is dropped and the rest still change: with three
        // entries, a selection of 1 and 9 edits note 1 alone.
        if (index < 0 || index >= static_cast<int>(entries.size())) continue;
        // A ValueTree is a handle to shared data, so editing it without createCopy would alter the
        // entry's own note before the track gets the change.
        juce::ValueTree note = entries[static_cast<size_t>(index)].note.createCopy();
        edit(note);
        indices.push_back(index);
        notes.push_back(note);
    }
    if (!indices.empty()) track.ChangeNotes(indices, notes);
}

void SetFlag(juce::ValueTree& note, const juce::Identifier& flag, bool set) {
    if (set)
        note.setProperty(flag, true, nullptr);
    else
        note.removeProperty(flag, nullptr);
}

}  // namespace

NoteContextMenu::Edits MakeSelectionNoteEdits(NWSingerWrapper& track, const std::vector<NoteEntry>& entries,
                                              const SelectedNoteInfo& selection) {
    NoteContextMenu::Edits edits;
    edits.setFlagOnSelection = [&track, &entries, &selection](const juce::Identifier& flag, bool set) {
        ChangeSelected(track, entries, selection, [&](juce::ValueTree& note) { SetFlag(note, flag, set); });
    };
    edits.setLanguageOnSelection = [&track, &entries, &selection](std::int64_t code) {
        ChangeSelected(track, entries, selection, [&](juce::ValueTree& note) {
            // juce::var takes juce::int64, which can be a different type from std::int64_t, so the
            // cast avoids an ambiguous conversion.
            note.setProperty(ScoreIds::NoteLanguage, static_cast<juce::int64>(code), nullptr);
        });
    };
    // Works on the given index whether or not it is selected, and leaves the opposite slur mark as
    // it is.
    edits.toggleSlurMark = [&track, &entries](int index, bool start) {
        if (index < 0 || index >= static_cast<int>(entries.size())) return;
        juce::ValueTree note = entries[static_cast<size_t>(index)].note.createCopy();
        const juce::Identifier& flag = start ? ScoreIds::SlurStart : ScoreIds::SlurStop;
        const juce::var& value = note[flag];
        // Only a boolean true counts as set; a missing property reads as a void var and so turns
        // the mark on. The value refers into the note, but it is read before SetFlag changes the
        // property.
        SetFlag(note, flag, !(value.isBool() && static_cast<bool>(value)));
        track.ChangeNotes({index}, {note});
    };
    return edits;
}

}  // namespace cantelo
