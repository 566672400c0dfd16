// What the inline editors commit: a typed line spread over the notes and typed
// phonemes checked and stored; and Tab moving the editors from note to note.
#include <algorithm>

#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/ScoreIds.h"
#include "app/pianoroll/NoteChanges.h"
#include "app/pianoroll/NoteLabelSequence.h"

namespace cantelo {

// An index outside the entries is ignored. The gestures are told the note before its editor opens,
// so an edit begun by MoveTextEdit sets the mouse-down note as well.
void NoteLabelSequence::StartLyricEdit(int index) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    gestures.SetMouseDownNote(index);
    editors.StartLyricEdit(index);
}

void NoteLabelSequence::CommitLyricEdit(bool cancel) {
    editors.CommitLyricEdit(cancel);
}

// A line without words returns before anything is changed, so empty text leaves the old lyrics in
// place.
void NoteLabelSequence::ApplyLyricText(const juce::String& text, int startIndex) {
    juce::StringArray words = NoteChangeMaking::LyricLineWords(text);
    if (words.isEmpty()) return;
    if (startIndex < 0 || startIndex >= static_cast<int>(noteEntries.size())) return;

    // The stored code counts from 1 and the language IDs from 0, so code 3 gives ID 2. A missing
    // code reads as 0 and, like 8 or a negative one, falls back to the voice's language.
    const int code = noteEntries[static_cast<size_t>(startIndex)].note[ScoreIds::AnalyzedNoteLanguage];
    const int language = code >= 1 && code <= 7 ? code - 1 : VoiceLanguage();
    if (controlStatus.englishLyricAutoSplit) {
        const juce::File dictionaries = Config::GetInstance().GetDictionaryDirectory();
        // Japanese passes on the romaji mode, English and French pass false, and words in other
        // languages stay as typed.
        if (language == SingerConstants::ja_JP)
            words = NoteChangeMaking::SplitLyricSyllables(words, language, edits.GetRomajiMode(), dictionaries);
        else if (language == SingerConstants::en_US || language == SingerConstants::fr_FR ||
                 language == SingerConstants::en_AU)
            words = NoteChangeMaking::SplitLyricSyllables(words, language, false, dictionaries);
    }
    ApplyChanges(NoteChangeMaking::TypedLyrics(words, startIndex, noteEntries));
}

void NoteLabelSequence::StartPhonemeEdit(int index) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    editors.StartPhonemeEdit(index, LanguageOfNote(noteEntries[static_cast<size_t>(index)].note));
}

bool NoteLabelSequence::FinishTextEdit(bool cancel) {
    return editors.FinishTextEdit(cancel);
}

// True only when a changed note was handed on to be stored. A bad index, or no result from
// TypedPhonemes, gives false and leaves the note and rememberedNotes as they were.
bool NoteLabelSequence::CommitPhonemeEdit(int index, const juce::String& phonemes) {
    if (index < 0 || index >= static_cast<int>(noteEntries.size())) return false;
    const juce::ValueTree& note = noteEntries[static_cast<size_t>(index)].note;
    // The language is looked up only for a valid note; an invalid one passes 0.
    const auto changed = NoteChangeMaking::TypedPhonemes(note, phonemes, note.isValid() ? LanguageOfNote(note) : 0);
    if (!changed) return false;
    edits.ChangeNotes({index}, {*changed});
    rememberedNotes = {*changed};
    return true;
}

void NoteLabelSequence::MoveTextEdit(bool forward) {
    if (!IsFullyEnabled() || !editable || noteEntries.empty()) return;
    // An open phoneme editor takes the move for itself, and no lyric editor is opened.
    if (editors.PhonemeEditIndex() >= 0) {
        editors.MovePhonemeEdit(forward);
        return;
    }
    const int n = static_cast<int>(noteEntries.size());
    const int open = editors.LyricEditIndex();
    int target;
    const auto& selected = selection.GetSelectedIndices();
    // An open editor wraps round the ends: with 5 notes, forward from 4 gives 0 and back from 0
    // gives (0 + 4) % 5 = 4. Adding n first keeps the remainder from going negative. With no
    // editor open, the move starts at the outermost selected note, or at the first or last note if
    // none is selected.
    if (open >= 0)
        target = forward ? (open + 1) % n : (open + n - 1) % n;
    else if (selected.empty())
        target = forward ? 0 : n - 1;
    else
        target = forward ? *std::min_element(selected.begin(), selected.end())
                         : *std::max_element(selected.begin(), selected.end());
    // The target is worked out before this commit because it depends on the editor that is still
    // open. The commit may change the entries, so the target's range is checked again after it.
    CommitLyricEdit(false);
    if (target < 0 || target >= static_cast<int>(noteEntries.size())) return;
    selection.ClearSelection();
    selection.SelectNotes(target, true);
    StartLyricEdit(target);
    // Only a move from an open lyric editor resets the remembered notes; a Tab that opens the
    // first editor leaves them alone.
    if (open >= 0) rememberedNotes = {noteEntries[static_cast<size_t>(target)].note};
}

void NoteLabelSequence::UpdateEditorColours() {
    editors.UpdateColours();
}

void NoteLabelSequence::actionListenerCallback(const juce::String& message) {
    PhonemeButtonPressed(message);
}

// A negative index means that no phoneme editor is open, and the message is then dropped.
void NoteLabelSequence::PhonemeButtonPressed(const juce::String& message) {
    const int index = editors.PhonemeEditIndex();
    if (message.isEmpty() || index < 0 || index >= static_cast<int>(noteEntries.size())) return;
    editors.AddPhonemeText(message, LanguageOfNote(noteEntries[static_cast<size_t>(index)].note));
}

}  // namespace cantelo
