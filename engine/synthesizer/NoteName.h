#pragma once

#include <cstdint>
#include <string_view>

namespace nwsinger2 {

// Note number of a name such as "A4" or "Db3" (pitch class + 12 x octave), or
// -1 when the text starts with no pitch-class name. An octave that is not a
// number throws std::invalid_argument, one too large std::out_of_range.
int64_t ParseNoteName(std::string_view text);

// Natural log of the frequency of a note number; "A4" (57) is ln 440.
double NoteLogF0(int64_t noteNumber);

// ln 20 and ln 20000, the range a note's log F0 is held to.
constexpr double kMinimumNoteLogF0 = 2.995732273553991;
constexpr double kMaximumNoteLogF0 = 9.903487552536127;

}  // namespace nwsinger2
