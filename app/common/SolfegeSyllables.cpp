/*
 * Names a scale degree by two lookups: the semitone and mode choose one of seven syllable
 * positions, and the language chooses the row to read it from. The rows must therefore stay in the
 * order of the VoiceLanguageID values.
 */
#include "app/common/SolfegeSyllables.h"

#include <array>

namespace cantelo {

namespace {

constexpr unsigned kSolfegeSemitonesPerOctave = 12;
constexpr size_t kNumSyllables = 7;
using SyllableRow = std::array<const char*, kNumSyllables>;

// Degrees 0, 2, 4, 5, 7, 9 and 11, by VoiceLanguageID.
const std::array<SyllableRow, SingerConstants::kNumVoiceLanguages> kSyllables{{
    {"\xe3\x83\x89", "\xe3\x83\xac", "\xe3\x83\x9f", "\xe3\x83\x95\xe3\x82\xa1", "\xe3\x82\xbd", "\xe3\x83\xa9",
     "\xe3\x82\xb7"},
    {"Do", "Re", "Mi", "Fa", "So", "La", "Ti"},
    {"duo1", "lai2", "mi1", "fa1", "suo1", "la1", "xi1"},
    {"duo1", "lai2", "mi1", "fa1", "suo1", "la1", "xi1"},
    {"\xeb\x8f\x84", "\xeb\xa0\x88", "\xeb\xaf\xb8", "\xed\x8c\x8c", "\xec\x86\x94", "\xeb\x9d\xbc", "\xec\x8b\x9c"},
    {"Do", "Re", "Mi", "Fa", "Sol", "La", "Si"},
    {"Do", "Re", "Mi", "Fa", "So", "La", "Ti"},
}};

// The syllable index of each semitone of the octave in a major and in a minor key.
constexpr std::array<size_t, kSolfegeSemitonesPerOctave> kMajorSyllableOfDegree{0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
// Differs from the major table only at 3, 8 and 10, where it takes the next syllable up: semitone
// 3 is index 2 here and 1 in major.
constexpr std::array<size_t, kSolfegeSemitonesPerOctave> kMinorSyllableOfDegree{0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};

}  // namespace

namespace SingerConstants {

juce::String GetDoReMiSyllable(unsigned degree, bool major, VoiceLanguageID language) {
    if (language < 0 || language >= kNumVoiceLanguages) return {};
    // Degree 15 becomes 3, which in a minor key reads index 2, "Mi" in row 1. Callers must pass a
    // non-negative interval: -1 turned into a 32-bit unsigned value leaves 3, not 11.
    const unsigned semitone = degree % kSolfegeSemitonesPerOctave;
    const size_t index = major ? kMajorSyllableOfDegree[semitone] : kMinorSyllableOfDegree[semitone];
    // The table holds UTF-8 bytes, so the conversion has to be told so.
    return juce::String::fromUTF8(kSyllables[static_cast<size_t>(language)][index]);
}

}  // namespace SingerConstants

}  // namespace cantelo
