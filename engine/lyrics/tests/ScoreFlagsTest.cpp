/*
 * Checks the symbols in a lyric that stand for flag bits, and the text forms of those bits.
 * ParseScoreFlagSymbols removes known symbols from the lyric and returns their bits, and
 * FormatScoreFlagSymbols writes them back. The remaining tests cover single bits, binary and hex
 * texts, and the helpers of PhonemeFlag.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/MultibyteCharRange.h"
#include "engine/lyrics/ScoreFlags.h"

using namespace nwsinger2;

TEST(ScoreFlags, SymbolsAreRemovedAndGiveTheirBits) {
    // Text that only resembles a symbol stays, such as "(Y)" or the unclosed "(A". A repeated
    // symbol is removed each time but sets its bit once. In "((B))" the inner "(B)" goes and
    // leaves "()".
    const struct {
        const char* lyric;
        uint32_t flags;
        const char* left;
    } cases[] = {
        {"a#", 1u << 28, "a"},
        {"ka(A)(X)", (1u << 23) | 1u, "ka"},
        {"##", 1u << 28, ""},
        {"(Y)", 0, "(Y)"},
        {"=la+", (1u << 30) | (1u << 29), "la"},
        {"$@^%", (1u << 27) | (1u << 26) | (1u << 25) | (1u << 24), ""},
        {"(A", 0, "(A"},
        {"((B))", 1u << 22, "()"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.lyric;
        EXPECT_EQ(ParseScoreFlagSymbols(text, nullptr), c.flags) << c.lyric;
        EXPECT_EQ(text, c.left) << c.lyric;
    }
}

TEST(ScoreFlags, RemovalRetriesAtTheSamePlaceButNeverLooksBack) {
    // Once "(A)" is gone, "#" stands at the same index. The walk has to test that place again
    // before it steps on, or "#" would be missed.
    std::string text = "a(A)#b";
    EXPECT_EQ(ParseScoreFlagSymbols(text, nullptr), (1u << 23) | (1u << 28));
    EXPECT_EQ(text, "ab");
    // Removing "(A)" joins "(" and "B)", but the walk has passed the "(".
    std::string joined = "((A)B)";
    EXPECT_EQ(ParseScoreFlagSymbols(joined, nullptr), 1u << 23);
    EXPECT_EQ(joined, "(B)");
}

TEST(ScoreFlags, MultibyteCharactersAreSteppedOverWhole) {
    // A made-up two-byte encoding whose second byte may be "#".
    MultibyteCharRange range;
    ASSERT_TRUE(range.AddRange(2, 0x81, 0x9F));
    std::string text = "\x81#a#";
    EXPECT_EQ(ParseScoreFlagSymbols(text, &range), 1u << 28);
    EXPECT_EQ(text, "\x81#a");

    std::string bytes = "\x81#a#";
    EXPECT_EQ(ParseScoreFlagSymbols(bytes, nullptr), 1u << 28);
    // The literal is split because "\x81a" would be read as a single, longer hex escape.
    EXPECT_EQ(bytes,
              "\x81"
              "a");
}

TEST(ScoreFlags, CharacterCutShortAtTheEndEndsTheWalk) {
    Utf8CharRange range;
    // 0xE3 starts a three-byte UTF-8 character, but only two bytes are there, so they must be left
    // as they are after "#" is removed.
    std::string text = "#\xE3\x81";
    EXPECT_EQ(ParseScoreFlagSymbols(text, &range), 1u << 28);
    EXPECT_EQ(text, "\xE3\x81");
}

TEST(ScoreFlags, FormattingWritesTheSymbolsFromTheTopBitDown) {
    EXPECT_EQ(FormatScoreFlagSymbols((1u << 30) | (1u << 28)), "=#");
    EXPECT_EQ(FormatScoreFlagSymbols(0), "");
    // Bit 31 has no symbol, which is why the round trip below uses 0x7FFFFFFF, the value with all
    // the other bits set.
    EXPECT_EQ(FormatScoreFlagSymbols(1u << 31), "");
    EXPECT_EQ(FormatScoreFlagSymbols((1u << 23) | 1u), "(A)(X)");
    std::string parsed = FormatScoreFlagSymbols(0x7FFFFFFF);
    EXPECT_EQ(ParseScoreFlagSymbols(parsed, nullptr), 0x7FFFFFFFu);
    EXPECT_EQ(parsed, "");
}

TEST(ScoreFlags, BitOfAnIndexCountsFromTheTop) {
    EXPECT_EQ(GetScoreFlagBit(0), 1u << 31);
    EXPECT_EQ(GetScoreFlagBit(3), 1u << 28);
    // An index i below 32 stands for bit 31 - i, so index 3 gives bit 28. An index of 32 or more
    // has no bit and gives 0.
    EXPECT_EQ(GetScoreFlagBit(31), 1u);
    EXPECT_EQ(GetScoreFlagBit(32), 0u);
}

TEST(ScoreFlags, BinaryAndHexTexts) {
    EXPECT_EQ(FormatBinaryString(1), std::string(31, '0') + "1");
    EXPECT_EQ(FormatBinaryString(1u << 31), "1" + std::string(31, '0'));
    // Reading stops at the first character that is not a binary digit: "10x" gives 2 and "x1"
    // gives 0.
    EXPECT_EQ(ParseBinaryString("10x"), 2u);
    EXPECT_EQ(ParseBinaryString(""), 0u);
    EXPECT_EQ(ParseBinaryString("x1"), 0u);
    // The 33rd digit must not push the others out; shifting it in would give 0xFFFFFFFE.
    EXPECT_EQ(ParseBinaryString(std::string(32, '1') + "0"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseBinaryString(FormatBinaryString(0x12345678)), 0x12345678u);
    // Bits 28, 27 and 26 are 0x10, 0x08 and 0x04 of the top byte, which add up to 0x1c.
    EXPECT_EQ(FormatTopByteHex((1u << 28) | (1u << 27) | (1u << 26)), "1c");
    EXPECT_EQ(FormatTopByteHex(0xFF00FFFF), "ff");
    EXPECT_EQ(FormatTopByteHex(0x00FFFFFF), "00");
}

TEST(ScoreFlags, PhonemeFlagBits) {
    uint32_t flags = 0;
    EXPECT_TRUE(PhonemeFlag::IsBit28Clear(flags));
    PhonemeFlag::SetBit28(flags);
    EXPECT_EQ(flags, 1u << 28);
    EXPECT_FALSE(PhonemeFlag::IsBit28Clear(flags));
    PhonemeFlag::SetBit31(flags);
    EXPECT_EQ(flags, (1u << 31) | (1u << 28));
    // Clearing bit 28 must leave bit 31 as it was.
    PhonemeFlag::ClearBit28(flags);
    EXPECT_EQ(flags, 1u << 31);
}
