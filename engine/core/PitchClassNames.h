#pragma once

#include <cstdint>

namespace nwsinger2 {

// Pitch-class names as scores, labels and voices spell them: flats, never sharps.
inline constexpr int32_t kPitchClassesPerOctave = 12;
inline constexpr const char* kPitchClassNames[kPitchClassesPerOctave] = {"C",  "Db", "D",  "Eb", "E",  "F",
                                                                         "Gb", "G",  "Ab", "A",  "Bb", "B"};

}  // namespace nwsinger2
