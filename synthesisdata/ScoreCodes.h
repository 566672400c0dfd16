/*
 * Gives the engine's score codes and a few pitch and tick measures names of their own, with one
 * set of marks serving ties and slurs alike.
 */
#pragma once

#include <cstdint>

#include "engine/api/INWScore.h"

namespace nwsynthesisdata {

// The codes of INWScore's calls, as the readers and the writer use them.
using nwsinger2::kTicksPerQuarterNote;
// With 960 ticks to a quarter note this is 3840.
inline constexpr uint64_t kTicksPerWholeNote = 4 * kTicksPerQuarterNote;
inline constexpr uint64_t kSemitonesPerOctave = 12;
inline constexpr uint64_t kHighestNoteNumber = 127;

// Ties and slurs.
inline constexpr uint64_t kMarkNone = nwsinger2::kNWTieNone;
inline constexpr uint64_t kMarkStart = nwsinger2::kNWTieStart;
inline constexpr uint64_t kMarkStop = nwsinger2::kNWTieStop;
// Sharing the marks is only right while both engine sets agree, so a difference stops the build.
static_assert(kMarkNone == nwsinger2::kNWSlurNone && kMarkStart == nwsinger2::kNWSlurStart &&
              kMarkStop == nwsinger2::kNWSlurStop);

inline constexpr uint64_t kSyllableMiddle = nwsinger2::kNWSyllabicMiddle;
inline constexpr uint64_t kSyllableFirst = nwsinger2::kNWSyllabicBegin;
inline constexpr uint64_t kSyllableLast = nwsinger2::kNWSyllabicEnd;
inline constexpr uint64_t kSyllableSingle = nwsinger2::kNWSyllabicSingle;

}  // namespace nwsynthesisdata
