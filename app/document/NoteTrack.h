#pragma once

#include <string>
#include <vector>

#include "app/document/EventTrack.h"
#include "app/document/NoteEndOrder.h"
#include "engine/api/INWScore.h"

namespace cantelo {

// The notes of a score. Adding or moving a note resolves overlaps: the notes it
// covers are shortened, moved to start at its end, or removed.
class NoteTrack : public EventTrack {
public:
    NoteTrack();

    // slurKind: nwsinger2::kNWSlurStart or kNWSlurStop, any other value none. syllabic: one of
    // the nwsinger2::kNWSyllabic codes.
    static juce::ValueTree MakeEvent(int clock, int duration, const std::string& lyricUtf8, int noteNumber,
                                     int slurKind, int syllabic, bool accent, bool staccato, bool breath,
                                     int noteLanguage, bool doReMi);

    bool IsValidEvent(const juce::ValueTree& event) const override;
    void Clear(juce::UndoManager* undoManager) override;
    // Single notes are replaced through ReplaceMany; this always refuses.
    bool Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                     juce::UndoManager* undoManager) override;
    bool Add(const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool Remove(int index, juce::UndoManager* undoManager) override;

    // Analysis results: stored on the track's own note, outside the user's undo history.
    void SetAnalyzedNoteLanguage(int index, int language);
    void SetDefaultPhoneme(int index, const juce::String& phonemes);
    void SetPhoneme(int index, const juce::String& phonemes);

    // Whether every note ends no earlier than the note before it (kept as the notes change).
    bool EndsRise() { return endOrder.EndsRise(); }

private:
    // Places newNote in trackTree. With oldNote (a child whose identity is kept) the old note
    // takes newNote's properties and moves; notes in keep are neither trimmed nor removed.
    void PlaceNote(juce::ValueTree& trackTree, const juce::ValueTree& newNote, juce::ValueTree oldNote,
                   const std::vector<juce::ValueTree>& keep, juce::UndoManager* undoManager);

    NoteEndOrder endOrder{tree};
};

}  // namespace cantelo
