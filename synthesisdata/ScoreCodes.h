#pragma once

#include <cstdint>

#include "engine/core/ScoreTicks.h"

namespace nwsynthesisdata {

// The codes of INWScore's calls, as the readers and the writer use them.
using nwsinger2::kTicksPerQuarterNote;
inline constexpr uint64_t kTicksPerWholeNote = 4 * kTicksPerQuarterNote;
inline constexpr uint64_t kSemitonesPerOctave = 12;
inline constexpr uint64_t kHighestNoteNumber = 127;

// Ties and slurs.
inline constexpr uint64_t kMarkNone = 0;
inline constexpr uint64_t kMarkStart = 1;
inline constexpr uint64_t kMarkStop = 2;

inline constexpr uint64_t kSyllableMiddle = 0;
inline constexpr uint64_t kSyllableFirst = 1;
inline constexpr uint64_t kSyllableLast = 2;
inline constexpr uint64_t kSyllableSingle = 3;

}  // namespace nwsynthesisdata
