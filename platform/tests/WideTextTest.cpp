/*
 * Checks UTF-8 to wide conversion and back, in a lenient form that puts U+FFFD in place of bad
 * input and a strict form that refuses it. The strict cases also tie TryUtf8ToWide to
 * IsWellFormedUtf8, which must agree on each text, and to Utf8ToWide, which must give the same
 * result for accepted text.
 */
#include <gtest/gtest.h>

#include "platform/WideText.h"

using cantelo::platform::Utf8ToWide;
using cantelo::platform::WideToUtf8;

TEST(WideText, RoundTripsEveryEncodedLength) {
    const std::string text = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xB5";  // a, é, あ, 🎵
    const std::wstring wide = Utf8ToWide(text);
    // The text has 1 + 2 + 3 + 4 = 10 bytes but four characters. One element for each holds only
    // where wchar_t is wide enough for 0x1F3B5.
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[2], static_cast<wchar_t>(0x3042));
    EXPECT_EQ(wide[3], static_cast<wchar_t>(0x1F3B5));
    EXPECT_EQ(WideToUtf8(wide), text);
}

TEST(WideText, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        // Number of replacement characters: the truncated E3 81 gives one per byte, while the
        // overlong C0 AF and the surrogate ED A0 80 give one for the whole sequence.
        size_t expectedLength;
    };
    const Case cases[] = {
        {"lone continuation byte", "\x80", 1},
        {"truncated three-byte sequence", "\xE3\x81", 2},
        {"overlong slash", "\xC0\xAF", 1},
        {"encoded surrogate", "\xED\xA0\x80", 1},
    };
    for (const Case& c : cases) {
        const std::wstring wide = Utf8ToWide(c.utf8);
        ASSERT_EQ(wide.size(), c.expectedLength) << c.what;
        EXPECT_EQ(wide[0], static_cast<wchar_t>(0xFFFD)) << c.what;
    }
}

TEST(WideText, StrictDecodingRefusesWhatTheLenientOneReplaces) {
    struct Case {
        const char* what;
        std::string utf8;
        bool accepted;
    };
    const Case cases[] = {
        {"empty text", "", true},
        {"every encoded length", "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x8E\xB5", true},
        {"lone continuation byte", "a\x80", false},
        {"truncated three-byte sequence", "\xE3\x81", false},
        {"overlong slash", "\xC0\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    for (const Case& c : cases) {
        // Starting with old text shows that a refusal empties the output instead of leaving it
        // alone.
        std::wstring wide = L"stale";
        EXPECT_EQ(cantelo::platform::TryUtf8ToWide(c.utf8, wide), c.accepted) << c.what;
        EXPECT_EQ(cantelo::platform::IsWellFormedUtf8(c.utf8), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(wide, Utf8ToWide(c.utf8)) << c.what;
        } else {
            EXPECT_TRUE(wide.empty()) << c.what;
        }
    }
}
