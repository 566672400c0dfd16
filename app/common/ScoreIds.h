#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// Tree types and property names of the score document. They are written into
// saved songs and projects, so their spelling is part of the file format.
namespace ScoreIds {

inline const juce::Identifier Song{"Song"};
inline const juce::Identifier Score{"Score"};
inline const juce::Identifier Beat{"Beat"};
inline const juce::Identifier Tempo{"Tempo"};  // the tempo track's tree type and a tempo event's property

inline const juce::Identifier Note{"Note"};
inline const juce::Identifier Dynamics{"Dynamics"};
inline const juce::Identifier Key{"Key"};
inline const juce::Identifier Time{"Time"};
inline const juce::Identifier Sound{"Sound"};

inline const juce::Identifier Clock{"Clock"};
inline const juce::Identifier Duration{"Duration"};
inline const juce::Identifier PitchStep{"PitchStep"};
inline const juce::Identifier PitchOctave{"PitchOctave"};
inline const juce::Identifier Lyric{"Lyric"};
inline const juce::Identifier Syllabic{"Syllabic"};
inline const juce::Identifier Accent{"Accent"};
inline const juce::Identifier Staccato{"Staccato"};
inline const juce::Identifier Breath{"Breath"};
inline const juce::Identifier NoteLanguage{"NoteLanguage"};
inline const juce::Identifier SlurStart{"SlurStart"};
inline const juce::Identifier SlurStop{"SlurStop"};
inline const juce::Identifier DoReMi{"DoReMi"};
inline const juce::Identifier AnalyzedNoteLanguage{"AnalyzedNoteLanguage"};
inline const juce::Identifier Phoneme{"Phoneme"};
inline const juce::Identifier DefaultPhoneme{"DefaultPhoneme"};
inline const juce::Identifier PastAnalyzedPhoneme{"PastAnalyzedPhoneme"};
// On a song's Score node: its phoneme texts mark syllables with "|".
inline const juce::Identifier PhonemeSeparatedBySyllable{"PhonemeSeparatedBySyllable"};

inline const juce::Identifier Value{"Value"};
inline const juce::Identifier Fifths{"Fifths"};
inline const juce::Identifier Mode{"Mode"};
inline const juce::Identifier Beats{"Beats"};
inline const juce::Identifier BeatType{"BeatType"};

}  // namespace ScoreIds

}  // namespace cantelo
