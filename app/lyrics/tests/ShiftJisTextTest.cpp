/*
 * Checks that Shift-JIS bytes decode to the expected Unicode text, with U+FFFD in place of a byte
 * that forms no character.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/lyrics/ShiftJisText.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

TEST(ShiftJisText, MidiLyricBytesDecodeToText) {
    // The length 3 in the last case keeps the zero byte and the b in the input, which a plain
    // literal would lose.
    const struct {
        const char* what;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"ASCII", "la", "la"},
        {"hiragana ka", "\x82\xa9", "か"},
        {"katakana with the long-vowel mark", "\x83\x89\x81\x5b", "ラー"},
        {"kanji", "\x89\xcc", "歌"},
        {"empty", "", ""},
        {"lead byte cut off at the end", "\x82\xa9\x82", "か\xef\xbf\xbd"},
        {"byte that starts no character",
         "\xa0"
         "a",
         "\xef\xbf\xbd"
         "a"},
        {"stops at a zero byte", std::string("a\0b", 3), "a"},
    };
    for (const auto& c : cases) EXPECT_EQ(SingerConstants::DecodeShiftJis(c.bytes), Utf8(c.text)) << c.what;
}

}  // namespace cantelo
