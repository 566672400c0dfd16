/*
 * Checks how Configuration loads its text form, stores single values, splits lists and tables, and
 * reads and writes its binary form, together with the map reader StreamReadableMap. Tables of
 * cases run each input on a fresh Configuration and name it when an expectation fails. Several
 * tests compare what is left behind as well as the returned result, because a failed load or split
 * keeps what it had taken before the failure.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/InputFile.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamableMap.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/ScratchFolder.h"
#include "engine/core/tests/StreamTestSources.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FailingInput;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;
using Entries = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

namespace {

bool LoadText(Configuration& configuration, const std::string& text) {
    ConverterFromStringToInputStream stream(text);
    return configuration.Load(stream);
}

}  // namespace

TEST(Configuration, LoadsTheTextForm) {
    // The cases also fix the order of the steps. A comment is cut before quotes are looked at, so
    // 'a;;;b' shrinks to 'a, whose quote is then unmatched and stays. Quotes go only as a matching
    // pair. An empty key before "=" ends the load with false and Y is not reached, while a line
    // without "=" is accepted.
    const struct {
        const char* what;
        std::string text;
        bool result;
        Entries entries;
    } cases[] = {
        {"lines, quotes, comments, last wins (LF)",
         "A = 1\n\nB='x y'\nC=\n;;; note\nA=2\n",
         true,
         {{"A", "2"}, {"B", "x y"}, {"C", ""}}},
        {"the same with CR LF",
         "A = 1\r\n\r\nB='x y'\r\nC=\r\n;;; note\r\nA=2",
         true,
         {{"A", "2"}, {"B", "x y"}, {"C", ""}}},
        {"CR line ends", "A=1\rB=2\r", true, {{"A", "1"}, {"B", "2"}}},
        {"empty key stops the load", "X=1\n=5\nY=2", false, {{"X", "1"}}},
        {"a line without '=' goes under the empty key", "VALUE ONLY", true, {{"", "VALUE ONLY"}}},
        {"comment after a quoted value", "KEY = 'a'  ;;; comment", true, {{"KEY", "a"}}},
        {"an unmatched quote stays", "KEY = 'a", true, {{"KEY", "'a"}}},
        {"two quotes are the empty value", "KEY = ''", true, {{"KEY", ""}}},
        {"mixed quotes stay", "KEY = 'a\"", true, {{"KEY", "'a\""}}},
        {"inner blanks are kept", "KEY=  x  y  ", true, {{"KEY", "x  y"}}},
        {"';;;' inside quotes still starts a comment", "KEY = 'a;;;b'", true, {{"KEY", "'a"}}},
        {"only the first '=' splits", "K = a=b", true, {{"K", "a=b"}}},
        {"tabs around key and value", "\tK\t=\tv\t", true, {{"K", "v"}}},
        {"empty text", "", true, {}},
    };
    for (const auto& c : cases) {
        Configuration configuration;
        // No case expects this entry, so a load has to drop the old ones, even when the text is
        // empty or the load fails.
        configuration.Set("STALE", "1");
        EXPECT_EQ(LoadText(configuration, c.text), c.result) << c.what;
        EXPECT_EQ(configuration.GetEntries(), c.entries) << c.what;
    }
}

TEST(Configuration, AStreamThatFailsPartWayIsAFailureAndKeepsTheLinesBefore) {
    const std::string text = "A = 1\nB = 2\nC = 3\n";
    Configuration configuration;
    // The source gets the offset of "C", which is 12: the two six-byte lines before it must
    // arrive, the third must not.
    FailingInput broken(text, text.find('C'));
    EXPECT_FALSE(configuration.Load(broken));
    EXPECT_EQ(configuration.GetEntries(), (Entries{{"A", "1"}, {"B", "2"}}));

    // One past the 18 bytes of text, so this time the load reaches the end of the text before the
    // point of failure. The same Configuration is used again to show that a failed load does not
    // spoil the next one.
    FailingInput whole(text, text.size() + 1);
    EXPECT_TRUE(configuration.Load(whole));
    EXPECT_EQ(configuration.GetEntries(), (Entries{{"A", "1"}, {"B", "2"}, {"C", "3"}}));
}

TEST(Configuration, AMissingFileIsAFailureNotAnEmptySettings) {
    nwsinger2::testing::ScratchFolder folder;
    InputFile missing(folder.File("missing.conf"), std::ios_base::in);
    Configuration configuration;
    // Gives the emptiness check below its meaning: the old entry has to go although nothing could
    // be read.
    configuration.Set("STALE", "1");
    EXPECT_FALSE(configuration.Load(missing));
    EXPECT_TRUE(configuration.GetEntries().empty());
}

TEST(Configuration, GettersSettersAndErase) {
    Configuration configuration;
    configuration.Set("A", "1");
    configuration.Set("A", "2");
    configuration.Set("EMPTY", "");
    EXPECT_EQ(configuration.Get("A"), "2");
    // Get answers a missing key with the empty string, just like a key stored empty. Contains and
    // GetOrDefault tell the two apart: the default is not used for EMPTY.
    EXPECT_EQ(configuration.Get("MISSING"), "");
    EXPECT_EQ(configuration.GetOrDefault("MISSING", "d"), "d");
    EXPECT_EQ(configuration.GetOrDefault("EMPTY", "d"), "");
    EXPECT_TRUE(configuration.Contains("EMPTY"));
    EXPECT_FALSE(configuration.Contains("MISSING"));
    EXPECT_EQ(configuration.Erase("A"), 1u);
    // Erase returns how many entries went, so a repeated call gives 0 and is no error.
    EXPECT_EQ(configuration.Erase("A"), 0u);
    configuration.Clear();
    EXPECT_TRUE(configuration.GetEntries().empty());
}

TEST(Configuration, SplitsListValues) {
    // A separator ends an item, so "a,,b," has an empty item in the middle but none after the last
    // comma, and "," alone gives one empty item. A backslash right before a separator makes it
    // part of the item and is dropped; before another character or at the end it stays. Blanks are
    // not trimmed.
    const struct {
        const char* value;
        char separator;
        Strings items;
    } cases[] = {
        {"a,,b,", ',', {"a", "", "b"}},
        {"a\\,b", ',', {"a,b"}},
        {"a\\b", ',', {"a\\b"}},
        {"a\\", ',', {"a\\"}},
        {"", ',', {}},
        {",", ',', {""}},
        {" a ; b ", ';', {" a ", " b "}},
    };
    for (const auto& c : cases) {
        Configuration configuration;
        configuration.Set("LIST", c.value);
        Strings items;
        Configuration::ListGetter getter(&items, c.separator);
        EXPECT_TRUE(configuration.GetList("LIST", getter)) << c.value;
        EXPECT_EQ(items, c.items) << c.value;
    }
    Configuration configuration;
    Strings items;
    Configuration::ListGetter getter(&items, ',');
    // A missing key counts as an empty list: the call succeeds and adds nothing.
    EXPECT_TRUE(configuration.GetList("MISSING", getter));
    EXPECT_TRUE(items.empty());
}

TEST(Configuration, ListSplitStopsWhenTheGetterRefuses) {
    class TakeTwo : public Configuration::IListGetter {
    public:
        bool Add(const std::string& item) override {
            items.push_back(item);
            // The second item is stored before it is refused, so "b" is in the result, the split
            // returns false and "c" is not offered.
            return items.size() < 2;
        }
        char GetSeparator() const override { return ','; }
        Strings items;
    };
    Configuration configuration;
    configuration.Set("LIST", "a,b,c");
    TakeTwo getter;
    EXPECT_FALSE(configuration.GetList("LIST", getter));
    EXPECT_EQ(getter.items, Strings({"a", "b"}));
}

TEST(Configuration, SplitsTableValues) {
    // Rows end at ";" and split at ":", and a backslash keeps either one as text. Empty rows are
    // skipped, unlike the empty items of a list. A row without ":", with two of them, or with a
    // key already present makes the result false; the rows before it stay, as "a:1;b" shows.
    const struct {
        const char* value;
        bool result;
        Entries rows;
    } cases[] = {
        {"a:1;b:2", true, {{"a", "1"}, {"b", "2"}}},
        {"a\\:b:1", true, {{"a:b", "1"}}},
        {"a:1;;b:2;", true, {{"a", "1"}, {"b", "2"}}},
        {"a\\;b:1", true, {{"a;b", "1"}}},
        {"a:1;b", false, {{"a", "1"}}},
        {"a:1;a:2", false, {{"a", "1"}}},
        {"a:1:2", false, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        Configuration configuration;
        configuration.Set("TABLE", c.value);
        Entries rows;
        Configuration::TableGetter getter(&rows, ';', ':');
        EXPECT_EQ(configuration.GetTable("TABLE", getter), c.result) << c.value;
        EXPECT_EQ(rows, c.rows) << c.value;
    }
}

TEST(Configuration, BinaryFormRoundTripsAndReplacesOldEntries) {
    Configuration configuration;
    // Set out of key order on purpose: the form below holds the count 3 and then the pairs sorted
    // by key, A, B, C. The value of C holds a three-byte UTF-8 character, which must pass through
    // unchanged.
    configuration.Set("B", "two");
    configuration.Set("A", "");
    configuration.Set("C", std::string("x\xE3\x81\x82"));
    const auto expected = FormBuilder()
                              .U64(3)
                              .String("A")
                              .String("")
                              .String("B")
                              .String("two")
                              .String("C")
                              .String("x\xE3\x81\x82")
                              .Bytes();
    EXPECT_EQ(FormOf(configuration), expected);

    Configuration copy;
    // This entry must be gone afterwards. Configuration replaces its entries when read, whereas
    // StreamReadableMap, tested below, adds to its target.
    copy.Set("OLD", "1");
    ConstMemoryStream stream(expected.data(), expected.size());
    copy.FromStream(stream);
    EXPECT_EQ(copy.GetEntries(), configuration.GetEntries());
}

TEST(StreamableMap, ReadingAddsToTheTargetAndRefusesRepeatedKeys) {
    Entries target{{"keep", "1"}};
    // A count of zero is a complete form and leaves the target as it was.
    const auto empty = FormBuilder().U64(0).Bytes();
    ConstMemoryStream emptyStream(empty.data(), empty.size());
    StreamReadableMap(&target).FromStream(emptyStream);
    EXPECT_EQ(target, Entries({{"keep", "1"}}));

    const auto more = FormBuilder().U64(1).String("k").String("v").Bytes();
    ConstMemoryStream moreStream(more.data(), more.size());
    StreamReadableMap(&target).FromStream(moreStream);
    EXPECT_EQ(target, Entries({{"keep", "1"}, {"k", "v"}}));

    // The count of 2 is right, so it is the second "x" that makes the read fail.
    const auto repeated = FormBuilder().U64(2).String("x").String("1").String("x").String("2").Bytes();
    ConstMemoryStream repeatedStream(repeated.data(), repeated.size());
    ExpectThrowWithText<StreamException>([&] { StreamReadableMap(&target).FromStream(repeatedStream); },
                                         "StreamReadableMap::FromStream() Cannot insert key-value pair to map.");
    // A refused read empties the whole target: the first "x" is gone, and so are "keep" and "k"
    // from before. A caller that needs the old entries after a failure has to read into a separate
    // map.
    EXPECT_TRUE(target.empty());
}
