/*
 * Checks that MacronTable and PhonemeTable load text tables and look up entries as their callers
 * rely on. Text goes through LoadMacron or LoadPhonemes into a table, which is then queried with
 * Match, Search or Find; one test passes a FailingInput straight to Load instead. The tests pin
 * one load contract for both tables: a bad line or a broken source makes Load return false, yet
 * the entries read before it stay. A load that does not append drops what an earlier load stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/tests/StreamTestSources.h"
#include "engine/lyrics/MacronTable.h"
#include "engine/lyrics/PhonemeTable.h"

using namespace nwsinger2;
using nwsinger2::testing::FailingInput;

namespace {

bool LoadMacron(MacronTable& table, const std::string& text) {
    // The stream lives only for this call, so the table must have read all it needs by the time
    // Load returns.
    ConstMemoryStream stream(text.data(), text.size());
    return table.Load(stream);
}

// With append left at false a second call replaces the table's entries, so tests that build a
// table in two steps must pass true.
bool LoadPhonemes(PhonemeTable& table, const std::string& text, bool append = false) {
    ConstMemoryStream stream(text.data(), text.size());
    return table.Load(stream, append);
}

std::string JoinedTexts(const std::vector<std::string>& phonemes) {
    std::string text;
    for (const std::string& phoneme : phonemes) text += (text.empty() ? "" : " ") + phoneme;
    return text;
}

}  // namespace

TEST(MacronTable, LongestTrailingKeyWins) {
    MacronTable table;
    // The text mixes CRLF and LF line ends and has a blank line. A "\r" kept in the last field
    // would show up as "a\r" where the cases below expect the continuation "a".
    ASSERT_TRUE(LoadMacron(table, "k,a k,a a\r\n\r\na,i a i\n"));
    // Only the end of the sequence is compared with the keys. For k a i the trailing a i matches
    // the key "a,i", its replacement "a" leaves "k a", and "i" is the continuation. For t o k a
    // the leading t o is carried over unchanged.
    const struct {
        std::vector<std::string> sequence;
        bool matched;
        const char* replacement;
        const char* continuation;
    } cases[] = {
        {{"s", "a"}, false, "", ""},
        {{"k", "a"}, true, "k a", "a"},
        {{"t", "o", "k", "a"}, true, "t o k a", "a"},
        {{"k", "a", "i"}, true, "k a", "i"},
        {{}, false, "", ""},
        {{"a"}, false, "", ""},
    };
    for (const auto& c : cases) {
        // The outputs start filled, so the comparisons below also prove that Match clears them,
        // even when it finds nothing.
        std::vector<std::string> replacement{"stale"};
        std::vector<std::string> continuation{"stale"};
        EXPECT_EQ(table.Match(c.sequence, replacement, continuation), c.matched) << JoinedTexts(c.sequence);
        EXPECT_EQ(JoinedTexts(replacement), c.replacement) << JoinedTexts(c.sequence);
        EXPECT_EQ(JoinedTexts(continuation), c.continuation) << JoinedTexts(c.sequence);
    }
}

TEST(MacronTable, BadLinesFailTheLoadAndKeepEarlierEntries) {
    // A line is three fields with exactly one space or tab between them, so a doubled separator, a
    // leading space, a missing field or a fourth field fails. The last case fails because its
    // second line repeats the key "k,a".
    const struct {
        const char* text;
        bool loads;
    } cases[] = {
        {"", true},
        {"k,a k,a a", true},
        {"k,a\tk,a\ta", true},
        {"k,a k,a", false},
        {"k,a  k,a a", false},
        {" k,a k,a a", false},
        {"k,a k,a a a", false},
        {"k,a k,a a\nk,a k a", false},
    };
    for (const auto& c : cases) {
        MacronTable table;
        EXPECT_EQ(LoadMacron(table, c.text), c.loads) << c.text;
    }
    MacronTable table;
    // "bad line" has two fields, so the load fails there, after "o o o" has been stored. The later
    // good load of "u u u" then removes "o".
    EXPECT_FALSE(LoadMacron(table, "o o o\nbad line\n"));
    std::vector<std::string> replacement;
    std::vector<std::string> continuation;
    EXPECT_TRUE(table.Match({"o"}, replacement, continuation));
    EXPECT_TRUE(LoadMacron(table, "u u u"));
    EXPECT_FALSE(table.Match({"o"}, replacement, continuation));
}

TEST(PhonemeTable, SearchFindsTheLongestKeyThatStartsTheText) {
    PhonemeTable table;
    // One table covers the accepted layouts: tab or space after the key, a comment in parentheses,
    // blank and space-only lines, and a CRLF end.
    ASSERT_TRUE(LoadPhonemes(table, "k\tk\nka\tk a\nkya ky a (contracted)\n\n  \nn N\r\n"));
    // "kyaku" starts with both "k" and "kya", and the longer key wins. "ky" falls back to "k",
    // since "kya" is longer than the text.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"kyaku", "kya"}, {"kaki", "ka"}, {"ky", "k"}, {"nn", "n"}, {"a", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const PhonemeTable::Result* found = table.Search(c.text);
        if (c.key == nullptr) {
            EXPECT_EQ(found, nullptr) << c.text;
        } else {
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found->key, c.key);
        }
    }
    const PhonemeTable::Result* contracted = table.Find("kya");
    ASSERT_NE(contracted, nullptr);
    EXPECT_EQ(JoinedTexts(contracted->phonemes), "ky a");
    EXPECT_EQ(contracted->comment, "contracted");
    // Find wants the whole key, so "ky" gives null here although Search answers it with "k".
    EXPECT_EQ(table.Find("ky"), nullptr);
}

TEST(PhonemeTable, BadLinesFailTheLoadAndKeepEarlierEntries) {
    // Comments may nest and may stand alone on a line, but their parentheses must balance in the
    // right order. A key needs at least one phoneme outside the comment, and a key that is already
    // in the table is an error.
    const struct {
        const char* text;
        bool loads;
    } cases[] = {
        {"ka k a", true},
        {"ka k a (a (nested) comment)", true},
        {"(only a comment)", true},
        {"ka", false},
        {"ka (no phonemes)", false},
        {"ka k a (open", false},
        {"ka k a ) (", false},
        {"ka k a\nka k a", false},
    };
    for (const auto& c : cases) {
        PhonemeTable table;
        EXPECT_EQ(LoadPhonemes(table, c.text), c.loads) << c.text;
    }
    PhonemeTable table;
    // The load stops at "ki", which has no phonemes, so the valid "ku" line after it is not
    // stored.
    EXPECT_FALSE(LoadPhonemes(table, "ka k a\nki\nku k u\n"));
    EXPECT_NE(table.Find("ka"), nullptr);
    EXPECT_EQ(table.Find("ku"), nullptr);
}

// A source that breaks part-way must not pass for a shorter table.
TEST(LyricTables, AStreamThatFailsPartWayFailsTheLoadAndKeepsEarlierEntries) {
    const std::string phonemes = "ka k a\nki k i\n";
    PhonemeTable phonemeTable;
    // The break is placed at offset 7, where the second line begins, so the "ka" line is complete
    // and nothing of "ki" may be stored.
    FailingInput brokenPhonemes(phonemes, phonemes.find("ki"));
    EXPECT_FALSE(phonemeTable.Load(brokenPhonemes, false));
    EXPECT_NE(phonemeTable.Find("ka"), nullptr);
    EXPECT_EQ(phonemeTable.Find("ki"), nullptr);

    const std::string macrons = "o o o\nu u u\n";
    MacronTable macronTable;
    FailingInput brokenMacrons(macrons, macrons.find('u'));
    EXPECT_FALSE(macronTable.Load(brokenMacrons));
    std::vector<std::string> replacement;
    std::vector<std::string> continuation;
    EXPECT_TRUE(macronTable.Match({"o"}, replacement, continuation));
    EXPECT_FALSE(macronTable.Match({"u"}, replacement, continuation));
}

TEST(PhonemeTable, AppendKeepsWhatWasThere) {
    PhonemeTable table;
    ASSERT_TRUE(LoadPhonemes(table, "か k a"));
    ASSERT_TRUE(LoadPhonemes(table, "ka k a", true));
    EXPECT_NE(table.Find("か"), nullptr);
    EXPECT_NE(table.Find("ka"), nullptr);
    // Duplicates are checked against the entries of earlier loads too, so appending "ka" a second
    // time fails.
    EXPECT_FALSE(LoadPhonemes(table, "ka k a", true));
    ASSERT_TRUE(LoadPhonemes(table, "ki k i"));
    EXPECT_EQ(table.Find("か"), nullptr);
}
