#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace cantelo {

namespace SingerConstants {

// Lyric bytes in Shift_JIS (code page 932, as Japanese MIDI files hold them) up to
// the first zero byte, as text. A byte that starts no character, or a character
// cut off at the end, becomes U+FFFD.
juce::String DecodeShiftJis(const std::string& bytes);

}  // namespace SingerConstants

}  // namespace cantelo
