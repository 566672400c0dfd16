#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// Tree types and properties that several of the song track's files read or write
// (track states, project loads, voices). They are written into projects and track
// states, so their spelling is part of the file format.
namespace SongTrackTreeIds {

inline const juce::Identifier kSong{"Song"};
inline const juce::Identifier kScore{"Score"};
inline const juce::Identifier kGlobalParameters{"GlobalParameters"};
inline const juce::Identifier kSnapShot{"SnapShot"};
inline const juce::Identifier kRomajiMode{"RomajiMode"};
inline const juce::Identifier kPhonemeSeparatedBySyllable{"PhonemeSeparatedBySyllable"};
inline const juce::Identifier kStateAtFreeze{"StateAtFreeze"};
inline const juce::Identifier kSpecialSymbol{"SpecialSymbol"};
inline const juce::Identifier kVoiceFileName{"VoiceFileName"};
inline const juce::Identifier kVoiceHash{"VoiceHash"};
inline const juce::Identifier kVoiceLibHash{"VoiceLibHash"};
inline const juce::Identifier kEmotionList{"EmotionList"};
inline const juce::Identifier kRatio{"Ratio"};

}  // namespace SongTrackTreeIds

}  // namespace cantelo
