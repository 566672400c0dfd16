/*
 * Checks AnsiToUtf8 against a table of Japanese Windows byte strings, from plain ASCII to
 * malformed input, where U+FFFD (EF BF BD) is expected in place of bytes that form no character.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/AnsiText.h"

using cantelo::platform::AnsiToUtf8;

TEST(AnsiText, JapaneseWindowsTextBecomesUtf8) {
    struct Case {
        const char* what;
        std::string ansi;
        std::string utf8;
    };
    const Case cases[] = {
        {"ASCII", "Charset=x", "Charset=x"},
        {"hiragana a", "\x82\xA0", "\xE3\x81\x82"},
        {"half-width katakana a", "\xB1", "\xEF\xBD\xB1"},
        {"circled digit one, a Windows extension", "\x87\x40", "\xE2\x91\xA0"},
        {"mixed", "[#0000]\r\nLyric=\x82\xA0", "[#0000]\r\nLyric=\xE3\x81\x82"},
        {"empty", "", ""},
        {"stops at the first zero byte", std::string("a\0b", 3), "a"},
        {"lead byte cut off at the end", "a\x82", "a\xEF\xBF\xBD"},
        {"byte that starts no character", "\xA0z", "\xEF\xBF\xBDz"},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the label tells which row
    // failed.
    for (const Case& c : cases) EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8) << c.what;
}
