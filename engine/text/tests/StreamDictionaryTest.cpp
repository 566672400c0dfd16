/*
 * Tests the lookup of streams by path-like keys, and the character replacer with its rule syntax.
 * The dictionary tests register memory streams at chosen positions, move them, and read one byte
 * after each Get to see where the stream was put. The replacer tests build a CharReplacer from a
 * configuration string through MakeReplacer, which also checks whether the rules were accepted,
 * and then look at the replaced text and the byte lengths reported with it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/text/CharReplacer.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

// An exhausted stream gives an empty string, so a wrong position shows up as a failed comparison.
std::string ReadByte(IInputStream& stream) {
    char c = 0;
    return stream.Read(&c, 1) == 1 ? std::string(1, c) : std::string();
}

}  // namespace

// Both parts are cut to their last component and joined by a slash. A null language leaves the
// file name alone, but an empty one still counts as given and keeps the slash, so "/dict.bin" and
// "dict.bin" are different keys.
TEST(StreamDictionary, KeysKeepTheLastComponentsOfThePath) {
    const struct {
        const char* language;
        const char* file;
        const char* key;
    } cases[] = {
        {nullptr, "/japanese.utf_8.table", "japanese.utf_8.table"},
        {"zh_CN", "/dict.bin", "zh_CN/dict.bin"},
        {"C:/data/Singer/ko_KR", "/dict.bin", "ko_KR/dict.bin"},
        {nullptr, "dict.bin", "dict.bin"},
        {"", "/dict.bin", "/dict.bin"},
        {nullptr, "/a/b/c", "c"},
    };
    for (const auto& c : cases) EXPECT_EQ(StreamDictionary::MakeKey(c.language, c.file), c.key) << c.key;
}

TEST(StreamDictionary, GetRewindsToWhereTheStreamWasAdded) {
    const std::string dict = "0123456789abcdefghij";
    const std::string table = "TABLE";
    ConstMemoryStream dictStream(dict.data(), dict.size());
    ConstMemoryStream tableStream(table.data(), table.size());
    // Position 12 of the text is the letter c: ten digits, then a and b, come before it.
    dictStream.Seek(12, FROM_BEGIN);

    StreamDictionary dictionary;
    EXPECT_TRUE(dictionary.Add("zh_CN/dict.bin", dictStream));
    EXPECT_TRUE(dictionary.Add("japanese.utf_8.table", tableStream));
    // A key that is taken is refused and keeps its first stream, which is why the lookups below
    // read c and not T.
    EXPECT_FALSE(dictionary.Add("zh_CN/dict.bin", tableStream));
    EXPECT_TRUE(dictionary.Contains("zh_CN/dict.bin"));
    EXPECT_FALSE(dictionary.Contains("dict.bin"));

    EXPECT_EQ(ReadByte(dictionary.Get("zh_CN", "/dict.bin")), "c");
    // Left at position 3 the stream would give the digit 3. Get goes back to 12, not to the start
    // and not to where the last read ended.
    dictStream.Seek(3, FROM_BEGIN);
    EXPECT_EQ(ReadByte(dictionary.Get("zh_CN/dict.bin")), "c");
    EXPECT_EQ(ReadByte(dictionary.Get(nullptr, "/japanese.utf_8.table")), "T");
    EXPECT_EQ(ReadByte(dictionary.Get(nullptr, "/japanese.utf_8.table")), "T");

    ExpectThrowWithText<std::out_of_range>([&] { dictionary.Get(nullptr, "/dict.bin"); },
                                           "StreamDictionary::Get(): unknown key: dict.bin");
}

TEST(StreamDictionary, FailedRewindIsReported) {
    // A stream that cannot seek: every Seek stays where it is.
    class Stuck : public IInputRandomAccessStream {
    public:
        uint64_t Read(void*, uint64_t) override { return 0; }
        // GetPosition reports 5 throughout, so the 99 returned here is what tells that the rewind
        // did not arrive.
        int64_t Seek(int32_t, int32_t) override { return 99; }
        uint64_t GetPosition() override { return 5; }
    };
    Stuck stuck;
    StreamDictionary dictionary;
    dictionary.Add("x", stuck);
    ExpectThrowWithText<std::runtime_error>(
        [&] { dictionary.Get("x"); }, "StreamDictionary::Get(): failed to seek to the beginning of the stream: x");
}

namespace {

// Null rules leave the setting out altogether, which differs from setting it to an empty text;
// both are expected to fail. The check is an EXPECT because ASSERT macros cannot be used in a
// function that returns a value. A replacer that refused its rules is returned too, so callers can
// see what it kept.
CharReplacer MakeReplacer(const char* rules, bool expected) {
    Configuration configuration;
    if (rules != nullptr) configuration.Set("NORMALIZATION_RULES", rules);
    CharReplacer replacer;
    EXPECT_EQ(replacer.Initialize(configuration), expected) << (rules ? rules : "(none)");
    return replacer;
}

}  // namespace

// Commas part the rules, a colon parts source from replacement, and plain spaces around them are
// dropped. A backslash makes the next character literal: the rule \::colon maps the colon itself.
// Reading stops at the first bad rule and keeps those before it, so "a:b,,c:d" maps a but leaves c
// as it is.
TEST(CharReplacer, ReadsRuleLists) {
    using Rules = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* rules;
        bool result;
        Rules mapped;
    } cases[] = {
        {"a:b, c : d", true, {{"a", "b"}, {"c", "d"}, {"e", "e"}}},
        {"a:b,a:c", false, {{"a", "b"}}},
        {"a:", false, {}},
        {"\\::colon", true, {{":", "colon"}}},
        {"x:\\ ", true, {{"x", " "}}},
        {"\\,:comma,\\ :blank", true, {{",", "comma"}, {" ", "blank"}}},
        {"a:b,,c:d", false, {{"a", "b"}, {"c", "c"}}},
        {"a:b:c", false, {{"a", "a"}}},
        {"", false, {}},
        {nullptr, false, {}},
        {"\xEF\xBC\xA1:A", true, {{"\xEF\xBC\xA1", "A"}}},
    };
    for (const auto& c : cases) {
        const CharReplacer replacer = MakeReplacer(c.rules, c.result);
        for (const auto& [from, to] : c.mapped) {
            EXPECT_EQ(replacer.ReplaceChar(from), to) << (c.rules ? c.rules : "(none)") << " on " << from;
        }
    }
}

TEST(CharReplacer, ReplacesCharactersAndReportsLengths) {
    const CharReplacer replacer = MakeReplacer("\xEF\xBC\xA1:A,b:\xE3\x81\xB3", true);
    // The stale pair shows that each call replaces the list instead of adding to it.
    CharReplacer::LengthPairs lengths{{9, 9}};
    EXPECT_EQ(replacer.ReplaceChar("x\xEF\xBC\xA1y", &lengths), "xAy");
    // Each pair holds the source length, then the result length, in bytes: the three-byte
    // character became one byte, and below b grows from one byte to three.
    EXPECT_EQ(lengths, CharReplacer::LengthPairs({{1, 1}, {3, 1}, {1, 1}}));
    EXPECT_EQ(replacer.ReplaceChar("ab", &lengths), "a\xE3\x81\xB3");
    EXPECT_EQ(lengths, CharReplacer::LengthPairs({{1, 1}, {1, 3}}));
    EXPECT_EQ(replacer.ReplaceChar("", &lengths), "");
    EXPECT_TRUE(lengths.empty());

    // The last character lacks its third byte. The pair for the x before it must not be left
    // behind either.
    ExpectThrowWithText<std::invalid_argument>([&] { replacer.ReplaceChar("x\xEF\xBC", &lengths); },
                                               "CharReplacer::ReplaceChar() Size of multibyte character is wrong.");
    EXPECT_TRUE(lengths.empty());
}

TEST(CharReplacer, ClearEmptiesTheTable) {
    CharReplacer replacer = MakeReplacer("a:b", true);
    EXPECT_FALSE(replacer.IsEmpty());
    replacer.Clear();
    EXPECT_TRUE(replacer.IsEmpty());
    EXPECT_EQ(replacer.ReplaceChar("a"), "a");
}
