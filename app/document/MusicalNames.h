#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Names shown for keys, beat types, dynamics and pitch classes.
extern const juce::StringArray MajorKeyNames;        // by Fifths + 7, Fifths -7..7
extern const juce::StringArray MinorKeyNames;        // by Fifths + 7
extern const juce::StringArray BeatTypeNames;        // the beat types a user may type
extern const juce::StringArray DynamicsNames;        // by Value 0..10; 5 ("N") is neutral
extern const juce::StringArray KeyPickerMajorNames;  // 12 keys in fifths order from C
extern const juce::StringArray KeyPickerMinorNames;  // their relative minors
extern const juce::StringArray PitchClassNames;      // by pitch class, C = 0

}  // namespace cantelo
