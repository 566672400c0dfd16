#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

class KeyTrack;

// A DoReMi note (DoReMi set true) sings the solfège name of its pitch, which the
// editor rewrites whenever pitch, key or language change.

// Sets the lyric of a DoReMi note to the name of its pitch: relative to the tonic
// of the key in force when following the key (movable Do, minor keys read from
// their own tonic), else relative to C. A note-language code of 0 means the voice
// language. Other notes are left alone. Changes the tree without undo.
void ApplyDoReMiLyric(juce::ValueTree& note, int noteLanguage, int voiceLanguage, const KeyTrack& keyTrack,
                      bool followKey);

// Makes the note an ordinary one, for when a typed lyric replaces its lyric.
void ClearDoReMiFlag(juce::ValueTree& note);

// result, joined from first and second, stays a DoReMi note when both halves were
// (or had no text), at least one had text, and the joined lyric holds no phonemes.
void MergeDoReMiFlag(juce::ValueTree& result, const juce::ValueTree& first, const juce::ValueTree& second);

bool IsDoReMiNote(const juce::ValueTree& note);

}  // namespace cantelo
