#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

#include "app/editorstate/NoteEntry.h"
#include "app/editorstate/SelectedNoteInfo.h"

namespace cantelo {

class KeyTrack;
class NoteTrack;

// The notes one edit of the note area changes: their indices and their new trees,
// in step. Empty when the edit would change nothing.
struct NoteChanges {
    std::vector<int> indices;
    std::vector<juce::ValueTree> trees;

    bool IsEmpty() const { return indices.empty(); }
    void Add(int index, juce::ValueTree tree) {
        indices.push_back(index);
        trees.push_back(std::move(tree));
    }
};

// The new note trees of the note area's edits, made from the area's entries or the
// track's events; the area applies them as one undo step.
namespace NoteChangeMaking {

// ---- lyrics and phonemes ----

// The words of a typed line: split at spaces and ideographic spaces, empty ones dropped.
juce::StringArray LyricLineWords(const juce::String& text);
// Words of English or French cut into syllables; words with a continuation mark or
// any letter beyond ASCII stay whole, as do all words when keepWholeWords is set.
juce::StringArray SplitLyricSyllables(const juce::StringArray& words, int languageId, bool keepWholeWords,
                                      const juce::File& dictionaryFolder);
// The words put on the notes from startIndex on, one each; empty when no note's text
// or flags would change or a note on the way is missing.
NoteChanges TypedLyrics(const juce::StringArray& words, int startIndex, const std::vector<NoteEntry>& entries);
// The note with typed phonemes kept in its lyric; nothing when they are empty, the
// note's own already or not phonemes of the language.
std::optional<juce::ValueTree> TypedPhonemes(const juce::ValueTree& note, const juce::String& phonemes, int languageId);
// The lyrics of copied notes (in clock order) put on the notes from start on.
NoteChanges PastedLyrics(const juce::ValueTree& clip, int start, const std::vector<NoteEntry>& entries);
// A batch of lyrics in one note language put on the notes from start on.
NoteChanges BatchLyrics(const juce::StringArray& lyrics, int noteLanguage, int start,
                        const std::vector<NoteEntry>& entries);
// The selected notes that carry phonemes of their own, with those dropped.
NoteChanges PhonemesReset(const std::vector<int>& selected, const std::vector<NoteEntry>& entries);

// ---- flags, slurs, language and drags of the selection ----

NoteChanges FlagSet(const NoteTrack& track, const std::vector<int>& selected, const juce::Identifier& property,
                    bool on);
// One slur from the first to the last selected note (on), or none among them.
NoteChanges Slurred(const NoteTrack& track, std::vector<int> selected, bool on);
NoteChanges LanguageSet(const NoteTrack& track, const std::vector<int>& selected, int noteLanguage, int voiceLanguage,
                        const KeyTrack& keys, bool followKey);
// The selection's drag (move or resize by the selection's delta) applied; before
// receives the notes as they were. Nothing when the drag kind is none.
std::optional<NoteChanges> Dragged(const NoteTrack& track, const SelectedNoteInfo& selection, int voiceLanguage,
                                   const KeyTrack& keys, bool adjustLyrics, std::vector<juce::ValueTree>& before);

}  // namespace NoteChangeMaking

}  // namespace cantelo
