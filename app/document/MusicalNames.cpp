/*
 * Defines the name tables for keys, beat types, dynamics and pitch classes. Code that stores an
 * index or derives a number from it relies on the order, so moving an entry changes what existing
 * events read as.
 */
#include "app/document/MusicalNames.h"

namespace cantelo {

const juce::StringArray MajorKeyNames{"Cb", "Gb", "Db", "Ab", "Eb", "Bb", "F", "C",
                                      "G",  "D",  "A",  "E",  "B",  "F#", "C#"};
// Runs parallel to the major table: index 7 is "C" there and "Am" here.
const juce::StringArray MinorKeyNames{"Abm", "Ebm", "Bbm", "Fm",  "Cm",  "Gm",  "Dm", "Am",
                                      "Em",  "Bm",  "F#m", "C#m", "G#m", "D#m", "A#m"};
const juce::StringArray BeatTypeNames{"1", "2", "4", "8", "16", "32"};
const juce::StringArray DynamicsNames{"pppp", "ppp", "pp", "p", "mp", "N", "mf", "f", "ff", "fff", "ffff"};
const juce::StringArray KeyPickerMajorNames{"C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F"};
// Each entry pairs with the major one at the same index, as "Bbm" with "Db" at 7.
const juce::StringArray KeyPickerMinorNames{"Am",  "Em",  "Bm", "F#m", "C#m", "G#m",
                                            "D#m", "Bbm", "Fm", "Cm",  "Gm",  "Dm"};
const juce::StringArray PitchClassNames{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};

}  // namespace cantelo
