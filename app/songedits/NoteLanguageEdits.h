#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <vector>

namespace cantelo {

class NoteTrack;

// The notes' side of a track's language settings; the caller frames the change.
namespace NoteLanguageEdits {

// Japanese notes written in Latin letters without phonemes of their own keep their
// pronunciation when the romaji reading changes: their phonemes are written out in
// the lyric, and their solfège flag goes.
void WriteOutLatinJapaneseReadings(NoteTrack& notes, juce::UndoManager* undoManager);

// Notes whose language is neither voiceCode nor one of voiceLanguages take voiceCode.
void ReassignNoteLanguages(NoteTrack& notes, int64_t voiceCode, const std::vector<int64_t>& voiceLanguages,
                           juce::UndoManager* undoManager);

}  // namespace NoteLanguageEdits

}  // namespace cantelo
