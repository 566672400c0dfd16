#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// Tree types and properties of a song track's saved adjustments. They are written
// into projects and track states, so their spelling is part of the file format.
namespace ParameterTreeIds {

inline const juce::Identifier Parameter{"Parameter"};
inline const juce::Identifier Timing{"Timing"};
inline const juce::Identifier Data{"Data"};
inline const juce::Identifier Index{"Index"};
inline const juce::Identifier Length{"Length"};
inline const juce::Identifier Repeat{"Repeat"};
inline const juce::Identifier Value{"Value"};
inline const juce::Identifier VocoderLogF0{"VocoderLogF0"};

}  // namespace ParameterTreeIds

}  // namespace cantelo
