/*
 * Tests loading a phoneme table from text, with one key and its phonemes per line, and looking up
 * the longest key that begins a given text. LoadText and Found wrap the two calls, and Found turns
 * a result into one string, so that the tests compare key and phonemes together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lyrics/PhonemeTable.h"

namespace cantelo {

namespace {

// The size is passed along with the pointer, so the end of the text comes from the count and not
// from a closing zero byte.
bool LoadText(PhonemeTable& table, const std::string& text) {
    return table.Load(text.data(), text.size());
}

// The key and phonemes a lookup found, "" when nothing matched.
std::string Found(const PhonemeTable& table, const std::string& text) {
    // A result holds pointers to the key and the phonemes. Without a match both must be null, so
    // they may be read only after this test.
    const PhonemeTable::Result result = table.FindLongestPrefix(text);
    if (result.key == nullptr) {
        EXPECT_EQ(result.phonemes, nullptr);
        return "";
    }
    std::string found = *result.key + ":";
    for (const auto& phoneme : *result.phonemes) found += " " + phoneme;
    return found;
}

}  // namespace

TEST(PhonemeTable, TheLongestKeyThatBeginsTheTextWins) {
    PhonemeTable table;
    ASSERT_TRUE(LoadText(table, "きょ ky o\nき ky i\nう u\n"));
    const struct {
        const char* text;
        const char* found;
    } cases[] = {
        {"きょう", "きょ: ky o"},
        {"きゃ", "き: ky i"},
        {"うき", "う: u"},
        {"かき", ""},  // no key begins with か
        {"", ""},
        {"\xe3\x81", ""},  // a character cut short never equals a key
    };
    // Both き and きょ begin "きょう", and the longer one wins; "きゃ" has only き to fall back on.
    for (const auto& c : cases) EXPECT_EQ(Found(table, c.text), c.found) << c.text;
}

TEST(PhonemeTable, FieldsAreCutAtBlanksTabsAndCarriageReturns) {
    PhonemeTable table;
    // The last line has no line end and still counts. Empty lines and the line of three blanks are
    // skipped without failing the load, which leaves three entries.
    ASSERT_TRUE(LoadText(table, "きゃ\tky a\r\n\r\n\nし  sh i\n   \nん N"));
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(Found(table, "きゃ"), "きゃ: ky a");
    EXPECT_EQ(Found(table, "し"), "し:  sh i");  // two blanks leave an empty phoneme between them
    EXPECT_EQ(Found(table, "ん"), "ん: N");
}

TEST(PhonemeTable, KeysOfMoreThanTenBytesAreStoredButNeverFound) {
    PhonemeTable table;
    // The first key is exactly ten bytes long and the second eleven. The limit counts bytes, so at
    // three bytes per kana a key of four kana is already too long to be found.
    ASSERT_TRUE(LoadText(table, "ABCDEFGHIJ x\nKLMNOPQRSTU y\n"));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(Found(table, "ABCDEFGHIJK"), "ABCDEFGHIJ: x");
    EXPECT_EQ(Found(table, "KLMNOPQRSTU"), "");
}

TEST(PhonemeTable, BadLinesEndTheLoadKeepingTheLinesBefore) {
    const struct {
        const char* what;
        std::string text;
        bool loaded;
        size_t entries;
    } cases[] = {
        {"a key without phonemes", "き ky i\nか\nさ s a\n", false, 1},
        {"a key without phonemes but a trailing blank", "か \n", false, 0},
        {"a repeated key", "か k a\nか g a\n", false, 1},
        {"blank lines between", "か k a\n\nさ s a", true, 2},
    };
    for (const auto& c : cases) {
        PhonemeTable table;
        // A false result does not mean an empty table: after "き ky i" the bare か fails the load, き
        // stays and さ is not read. With a repeated key the count stays at 1.
        EXPECT_EQ(LoadText(table, c.text), c.loaded) << c.what;
        EXPECT_EQ(table.size(), c.entries) << c.what;
    }
}

TEST(PhonemeTable, NoDataKeepsThePreviousTable) {
    PhonemeTable table;
    ASSERT_TRUE(LoadText(table, "か k a\n"));
    // A null pointer with a size and a pointer with size 0 are both refused before the old entries
    // are dropped.
    EXPECT_FALSE(table.Load(nullptr, 4));
    EXPECT_FALSE(table.Load("x y", 0));
    EXPECT_EQ(Found(table, "か"), "か: k a");
    ASSERT_TRUE(LoadText(table, "さ s a\n"));
    EXPECT_EQ(Found(table, "か"), "");  // a new load replaces the table
}

}  // namespace cantelo
