#pragma once

#include <juce_core/juce_core.h>

#include "app/common/LanguageConstants.h"

namespace cantelo {

namespace SingerConstants {

// The solfège name of a note the given number of semitones above the key's tonic
// (taken modulo 12): chromatic degrees borrow a neighbour's name, upwards in a
// major key and downwards in a minor one for the flat degrees 3, 8 and 10. Empty
// for a language outside the table.
juce::String GetDoReMiSyllable(unsigned degree, bool major, VoiceLanguageID language);

}  // namespace SingerConstants

}  // namespace cantelo
