/*
 * Checks the text helpers: character lengths from lead bytes, trimming and word tests, ASCII case
 * changes, conversions between encodings, and language ids. Most tests are tables that put
 * ordinary input next to edge cases such as empty, cut-off or malformed text. Multibyte characters
 * appear throughout, because helpers that work byte by byte must leave them whole. The character
 * ranges from the first tests are also what the single-byte lowercasing uses to step over such
 * characters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/Languages.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/TextEncoding.h"
#include "engine/core/tests/ExpectThrowWithText.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;

// Bytes that cannot start a character, 0x80 to 0xBF as well as 0xFE and 0xFF, count as length 1,
// so a walk over malformed text still moves forward. The five- and six-byte forms are recognised
// too.
TEST(Utf8CharRange, LengthFollowsTheLeadByte) {
    const struct {
        uint8_t lead;
        uint64_t length;
    } cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0xBF, 1}, {0xC3, 2}, {0xDF, 2}, {0xE3, 3}, {0xEF, 3},
                 {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFD, 6}, {0xFE, 1}, {0xFF, 1}};
    const Utf8CharRange range;
    for (const auto& c : cases) EXPECT_EQ(range.GetCharLength(c.lead), c.length) << int(c.lead);
}

TEST(MultibyteCharRange, RangesAreSwappedAndMayNotOverlap) {
    MultibyteCharRange range;
    // A character length of 0 is refused, since a walk using it would never advance.
    EXPECT_FALSE(range.AddRange(0, 0x10, 0x20));
    // The ends come in the wrong order and are swapped, so this covers 0x81 to 0x90 with both ends
    // included. That is why a range starting at 0x90 is refused next and one starting at 0x91 is
    // accepted.
    EXPECT_TRUE(range.AddRange(2, 0x90, 0x81));
    EXPECT_EQ(range.GetCharLength(0x81), 2u);
    EXPECT_EQ(range.GetCharLength(0x90), 2u);
    EXPECT_FALSE(range.AddRange(3, 0x90, 0xA0));
    EXPECT_TRUE(range.AddRange(3, 0x91, 0xA0));
    EXPECT_EQ(range.GetCharLength(0x91), 3u);
    // A byte outside every range has length 1.
    EXPECT_EQ(range.GetCharLength(0x80), 1u);
    range.Clear();
    EXPECT_EQ(range.GetCharLength(0x81), 1u);
}

// Unquoting trims first and then removes one pair of equal quotes. Mixed quotes and a single quote
// character stay, the latter because one character cannot be both ends of a pair. The no-break
// space, bytes C2 A0, is not treated as a space.
TEST(StringHelpers, TrimmingAndUnquoting) {
    const struct {
        const char* input;
        const char* trimmed;
        const char* unquoted;
    } cases[] = {
        {"  'x'  ", "'x'", "x"},
        {"\t\r\n", "", ""},
        {"'x\"", "'x\"", "'x\""},
        {"\"\"", "\"\"", ""},
        {"'", "'", "'"},
        {" a b ", "a b", "a b"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
    };
    for (const auto& c : cases) {
        std::string trimmed = c.input;
        TrimString(trimmed);
        EXPECT_EQ(trimmed, c.trimmed) << c.input;
        std::string unquoted = c.input;
        TrimAndUnquote(unquoted);
        EXPECT_EQ(unquoted, c.unquoted) << c.input;
    }
}

TEST(StringHelpers, SpaceSearches) {
    EXPECT_EQ(GetSpaceCharacters(), " \t\r\n");
    EXPECT_EQ(FindFirstNonSpace(" \tab", 0), 2u);
    // A start position past the end is allowed and simply finds nothing.
    EXPECT_EQ(FindFirstNonSpace("ab", 5), std::string::npos);
    EXPECT_EQ(FindFirstNonSpace("a  ", 1), std::string::npos);
    EXPECT_EQ(FindFirstSpace("ab\tc"), 2u);
    EXPECT_EQ(FindFirstSpace(""), std::string::npos);
    EXPECT_TRUE(IsSpaceChar('\r'));
    // The vertical tab is not among the four space characters, unlike in the C library's
    // isspace().
    EXPECT_FALSE(IsSpaceChar('\v'));
    EXPECT_TRUE(IsAsciiLetter('z'));
    EXPECT_FALSE(IsAsciiLetter('\xC3'));
    EXPECT_TRUE(IsDigit('9'));
    EXPECT_FALSE(IsDigit('a'));
}

// The helpers do not accept the same words. "On" and "oFF" count for IsTrueString() and
// IsFalseString(), but ParseBooleanString() gives 0 for them; "OK" and "NG" are the other way
// round. ParseBooleanString() returns 1 for true, -1 for false and 0 for anything else. A lone "-"
// passes as an integer, while the empty string does not.
TEST(StringHelpers, BooleanAndIntegerWords) {
    const struct {
        const char* text;
        bool isTrue;
        bool isFalse;
        int32_t parsed;
        bool isInteger;
    } cases[] = {
        {"", false, false, 0, false},    {"1", true, false, 1, true},     {"0", false, true, -1, true},
        {"T", true, false, 1, false},    {"f", false, true, -1, false},   {"TRUE", true, false, 1, false},
        {"On", true, false, 0, false},   {"oFF", false, true, 0, false},  {"False", false, true, -1, false},
        {"OK", false, false, 1, false},  {"NG", false, false, -1, false}, {"yes", false, false, 0, false},
        {"-12", false, false, 0, true},  {"-", false, false, 0, true},    {"1.5", false, false, 0, false},
        {"12a", false, false, 0, false}, {"x", false, false, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTrueString(c.text), c.isTrue) << c.text;
        EXPECT_EQ(IsFalseString(c.text), c.isFalse) << c.text;
        EXPECT_EQ(ParseBooleanString(c.text), c.parsed) << c.text;
        EXPECT_EQ(IsIntegerString(c.text), c.isInteger) << c.text;
    }
}

TEST(StringHelpers, CaseFoldingTouchesOnlyAsciiLetters) {
    std::string lower = "A\xC3\x84Z-az\xE3\x81\x82";
    ToLower(lower);
    EXPECT_EQ(lower, "a\xC3\x84z-az\xE3\x81\x82");

    std::string upper = "ab\xC3\xA4-Db";
    ToUpperString(upper);
    EXPECT_EQ(upper, "AB\xC3\xA4-DB");

    // The literal is split because B and C are hex digits and would otherwise be read as part of
    // the \x80 escape.
    std::string mixed =
        "\xC3\x80"
        "BC";  // À, B, C
    // The lead byte C3 gives a length of 2, so both bytes of the first character are stepped over
    // and only the single bytes B and C change.
    ToLowerSingleByteChars(mixed, Utf8CharRange());
    EXPECT_EQ(mixed,
              "\xC3\x80"
              "bc");

    // A lead byte whose character runs past the end stops the walk.
    std::string cut = "AB\xE3\x81";
    ToLowerSingleByteChars(cut, Utf8CharRange());
    EXPECT_EQ(cut, "ab\xE3\x81");
}

TEST(TextEncoding, Utf8ToWideIsStrict) {
    EXPECT_EQ(ConvertUtf8ToWide(""), L"");
    EXPECT_EQ(ConvertUtf8ToWide("a\xE3\x81\x82"), std::wstring({L'a', static_cast<wchar_t>(0x3042)}));
    // A zero byte ends the text, even though the string object goes on behind it.
    EXPECT_EQ(ConvertUtf8ToWide(std::string("ab\0cd", 5)), L"ab");
    // In order: a continuation byte with no lead, a character cut short, an overlong form of '/',
    // and an encoded surrogate.
    for (const char* bad : {"\x80", "a\xE3\x81", "\xC0\xAF", "\xED\xA0\x80"}) {
        ExpectThrowWithText<std::runtime_error>([&] { ConvertUtf8ToWide(bad); },
                                                "Failed to convert char string to wide char string.");
    }
    // The text is plain ASCII, so the refusal comes from the second argument and not from the
    // bytes.
    ExpectThrowWithText<std::runtime_error>([] { ConvertMultiByteToWide("abc", 932); },
                                            "Failed to convert char string to wide char string.");
}

TEST(TextEncoding, Utf16ToUtf8) {
    // A false result means a high surrogate was not followed by a low one; what was converted
    // before it is kept. A full buffer is not an error and may end in the middle of a character.
    // For the surrogate pair D83C DFB5 the value is 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5,
    // stored as F0 9F 8E B5.
    const struct {
        const char* what;
        bool littleEndian;
        std::string input;
        uint64_t capacity;
        bool result;
        std::string output;
    } cases[] = {
        {"ascii little-endian", true, std::string("a\0b\0", 4), 16, true, "ab"},
        {"ascii big-endian", false, std::string("\0a\0b", 4), 16, true, "ab"},
        {"two and three bytes", true, std::string("\xE9\x00\x42\x30", 4), 16, true, "\xC3\xA9\xE3\x81\x82"},
        {"surrogate pair", true, "\x3C\xD8\xB5\xDF", 16, true, "\xF0\x9F\x8E\xB5"},
        {"surrogate pair big-endian", false, "\xD8\x3C\xDF\xB5", 16, true, "\xF0\x9F\x8E\xB5"},
        {"byte-order mark", true, "\xFF\xFE", 16, true, "\xEF\xBB\xBF"},
        {"odd last byte ignored", true, std::string("a\0b", 3), 16, true, "a"},
        {"lone low surrogate encoded", true, std::string("\x00\xDC", 2), 16, true, "\xED\xB0\x80"},
        {"high surrogate last", true, std::string("a\0\x3C\xD8", 4), 16, false, "a"},
        {"high surrogate then letter", true,
         std::string("a\0\x3C\xD8"
                     "b\0",
                     6),
         16, false, "a"},
        {"full buffer cuts a character", true, std::string("a\0\x42\x30", 4), 2, true, "a\xE3"},
        {"zero capacity", true, std::string("a\0", 2), 0, true, ""},
        {"empty input", true, "", 16, true, ""},
    };
    for (const auto& c : cases) {
        std::string output(c.capacity, '?');
        // Goes in as the room available and comes back as the number of bytes written, so it must
        // be set again for each case.
        uint64_t length = c.capacity;
        EXPECT_EQ(ConvertUtf16ToUtf8(c.littleEndian, c.input.data(), c.input.size(), &output[0], length), c.result)
            << c.what;
        EXPECT_EQ(output.substr(0, length), c.output) << c.what;
    }
}

// Either separator is accepted, and the region may be all lowercase or all uppercase, but a mixed
// "en_Au" or an uppercase language gives 0. Bare "zh" also gives 0, since its two regions have
// different ids. The input is not trimmed, so "en " is unknown.
TEST(LanguageId, ExactSpellingsOnly) {
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"ja-JP", 1}, {"ja", 1},    {"en_us", 2}, {"en", 2}, {"zh_CN", 3}, {"zh-tw", 4}, {"ko", 5}, {"fr_FR", 6},
        {"fr", 6},    {"en_au", 7}, {"en-AU", 7}, {"zh", 0}, {"EN-US", 0}, {"en_Au", 0}, {"", 0},   {"en ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetLanguageId(c.name), c.id) << c.name;
}
