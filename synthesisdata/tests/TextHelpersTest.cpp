/*
 * Checks the byte-level text helpers: trimming, searching and lower-casing. They work on single
 * bytes and know only ASCII, so the tests feed them UTF-8 sequences that must come through
 * unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "synthesisdata/TextHelpers.h"

using namespace nwsynthesisdata;

TEST(SynthesisDataTextHelpers, TrimRemovesOnlyTheFourSpaceBytes) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {" \t \t", ""},
        {"\r\n a b \n", "a b"},
        {"plain", "plain"},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},                  // non-breaking space stays
        {"\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80"},  // ideographic space stays
        {"", ""},
    };
    for (const Case& c : cases) {
        // Trim works in place, so each literal is copied into a string first.
        std::string text = c.input;
        Trim(text);
        EXPECT_EQ(text, c.expected) << c.input;
    }
}

TEST(SynthesisDataTextHelpers, FindFirstNotOfHonoursStartAndSet) {
    struct Case {
        const char* text;
        const char* set;
        size_t start;
        size_t expected;
    };
    // A start at or past the end is allowed and finds nothing. With an empty set every character
    // qualifies, so the start itself is returned.
    const Case cases[] = {
        {"aabxa", "ab", 0, 3},
        {"aabxa", "ab", 4, std::string::npos},
        {"abc", "x", 9, std::string::npos},
        {"abc", "x", 3, std::string::npos},
        {"abc", "", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindFirstNotOf(c.text, c.set, c.start), c.expected) << c.text << " from " << c.start;
    }
    EXPECT_EQ(FindFirstNotOfSpace(" \t\r\nx", 0), 4u);
    EXPECT_EQ(FindFirstNotOfSpace("x  ", 1), std::string::npos);
}

TEST(SynthesisDataTextHelpers, SpacesAreExactlyBlankTabCarriageReturnAndLineFeed) {
    EXPECT_EQ(kSpaceCharacters, std::string(" \t\r\n"));
    // Covers all byte values; those from 128 up become negative where char is signed and must
    // still not count as spaces.
    for (int c = 0; c < 256; ++c) {
        const bool expected = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        EXPECT_EQ(IsSpace(static_cast<char>(c)), expected) << c;
    }
    EXPECT_EQ(FindFirstSpace("ab\tc d"), 2u);
    EXPECT_EQ(FindFirstSpace("abc"), std::string::npos);
    EXPECT_EQ(FindFirstSpace(""), std::string::npos);
}

TEST(SynthesisDataTextHelpers, ToLowerChangesAsciiCapitalsOnly) {
    // The two bytes of the accented letter must stay as they are, or the UTF-8 sequence would
    // change.
    std::string text = "AB\xC3\x84Z";  // A, B, capital A with diaeresis, Z
    ToLower(text);
    EXPECT_EQ(text, "ab\xC3\x84z");
}
