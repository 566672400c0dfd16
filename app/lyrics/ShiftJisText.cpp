/*
 * Turns Shift_JIS lyric bytes into a JUCE string by way of UTF-8.
 */
#include "app/lyrics/ShiftJisText.h"

#include "app/common/TextFromBytes.h"
#include "platform/AnsiText.h"

namespace cantelo {

namespace SingerConstants {

juce::String DecodeShiftJis(const std::string& bytes) {
    return TextFromBytes(cantelo::platform::AnsiToUtf8(bytes));
}

}  // namespace SingerConstants

}  // namespace cantelo
