/*
 * Checks two ways of cutting text into tokens. StringTokenizer splits a whole string when it is
 * constructed and then answers by index, while StreamTokenizer pulls one token per call from an
 * input stream. The stream cases configure the tokenizer before the first read and then loop until
 * a call returns false. FailingInput breaks off after a given number of bytes, which separates a
 * token cut short by an error from one that ended properly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringTokenizer.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/StreamTestSources.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FailingInput;
using Strings = std::vector<std::string>;

TEST(StringTokenizer, SplitsAtDelimitersAndKeepsSeparators) {
    // Tokens and separators run in parallel: separator i is what followed token i, and it is empty
    // when the text ended there. A leading delimiter gives an empty first token even with merging,
    // but a trailing one adds no empty token, so "a," gives one token and the empty text none.
    const struct {
        const char* text;
        const char* delimiters;
        bool merge;
        Strings tokens;
        Strings separators;
    } cases[] = {
        {"a,b,,c", ",", false, {"a", "b", "", "c"}, {",", ",", ",", ""}},
        {"a,b,,c", ",", true, {"a", "b", "c"}, {",", ",,", ""}},
        {",a", ",", true, {"", "a"}, {",", ""}},
        {"a,", ",", false, {"a"}, {","}},
        {"a,,", ",", true, {"a"}, {",,"}},
        {"abc", "", false, {"abc"}, {""}},
        {"", ",", false, {}, {}},
        {"a b;c", " ;", false, {"a", "b", "c"}, {" ", ";", ""}},
    };
    for (const auto& c : cases) {
        StringTokenizer tokenizer(c.text, c.delimiters, c.merge);
        // A fatal check, because a wrong count would send the indexed reads below out of range.
        ASSERT_EQ(tokenizer.GetTokenCount(), c.tokens.size()) << c.text;
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            EXPECT_EQ(tokenizer.GetToken(i), c.tokens[i]) << c.text << " token " << i;
            EXPECT_EQ(tokenizer.GetSeparator(i), c.separators[i]) << c.text << " separator " << i;
        }
    }
}

TEST(StringTokenizer, FillsACallersListAfterEmptyingIt) {
    Strings target{"stale"};
    StringTokenizer tokenizer("x:y", ":", false, &target);
    EXPECT_EQ(target, Strings({"x", "y"}));
    // GetToken returns a reference into the caller's list, so assigning through it changes target
    // itself.
    tokenizer.GetToken(1) = "z";
    EXPECT_EQ(target[1], "z");
}

TEST(StringTokenizer, BadIndexThrowsOutOfRange) {
    StringTokenizer tokenizer("a", ",", false);
    ExpectThrowWithText<std::out_of_range>([&] { tokenizer.GetToken(1); }, "invalid vector subscript");
    ExpectThrowWithText<std::out_of_range>([&] { tokenizer.GetSeparator(1); }, "invalid vector subscript");
}

namespace {

Strings ReadAll(StreamTokenizer& tokenizer) {
    Strings tokens;
    while (tokenizer.GetNextToken()) tokens.push_back(tokenizer.GetToken());
    return tokens;
}

}  // namespace

TEST(StreamTokenizer, ReadsTokens) {
    const struct {
        const char* what;
        std::string text;
        const char* separators;
        bool skip;
        Strings tokens;
    } cases[] = {
        {"default separators", "  ab\r\n\r\ncd", " \n\t\r", true, {"ab", "cd"}},
        {"lines", "x = 1\r\n\ny=2\r", "\r\n", true, {"x = 1", "y=2"}},
        {"no skipping keeps empty tokens", "a\n\nb", "\n", false, {"a", "", "b"}},
        {"no skipping with a leading separator", "\na", "\n", false, {"", "a"}},
        {"no separators", "a b", "", true, {"a b"}},
        {"only separators", " \n ", " \n", true, {}},
        {"empty stream", "", " ", true, {}},
    };
    for (const auto& c : cases) {
        ConverterFromStringToInputStream stream(c.text);
        StreamTokenizer tokenizer(&stream);
        tokenizer.SetSeparators(c.separators);
        tokenizer.SetSkipLeadingSeparators(c.skip);
        EXPECT_EQ(ReadAll(tokenizer), c.tokens) << c.what;
    }
}

TEST(StreamTokenizer, MaximumLengthEndsTheTokenWithFalse) {
    ConverterFromStringToInputStream stream("abcdef g");
    StreamTokenizer tokenizer(&stream);
    tokenizer.SetSkipLeadingSeparators(false);
    tokenizer.SetMaxTokenLength(3);
    // The limit of 3 cuts "abcdef" after "abc" and the call returns false, yet the partial token
    // stays readable. A loop such as ReadAll would drop it.
    EXPECT_FALSE(tokenizer.GetNextToken());
    EXPECT_EQ(tokenizer.GetToken(), "abc");
}

TEST(StreamTokenizer, StreamErrorCountsAsTheEnd) {
    // Four good bytes deliver "ab c", so the error strikes inside "cd". GetNextToken still hands
    // out the piece "c", and HasStreamFailed tells it from a real last token.
    FailingInput stream("ab cd", 4);
    StreamTokenizer tokenizer(&stream);
    EXPECT_EQ(ReadAll(tokenizer), Strings({"ab", "c"}));
    EXPECT_TRUE(tokenizer.HasStreamFailed());
}

TEST(StreamTokenizer, TheRealEndIsNotAStreamFailure) {
    ConverterFromStringToInputStream stream("ab cd");
    StreamTokenizer tokenizer(&stream);
    EXPECT_EQ(ReadAll(tokenizer), Strings({"ab", "cd"}));
    EXPECT_FALSE(tokenizer.HasStreamFailed());
}

TEST(StreamTokenizer, WholeTokensStopAtAStreamFailure) {
    struct Case {
        const char* what;
        size_t good;
        Strings tokens;
    };
    // The text has 5 bytes. A token counts as whole only once a separator or the real end has been
    // met after it: with 2 good bytes "ab" is complete but unconfirmed, and with 5 the same holds
    // for "cd". A limit of 6 is never reached.
    const Case cases[] = {
        {"inside a token", 4, {"ab"}},
        {"on the separator after a token", 2, {}},
        {"after the last byte", 5, {"ab"}},
        {"never", 6, {"ab", "cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingInput stream("ab cd", c.good);
        StreamTokenizer tokenizer(&stream);
        Strings tokens;
        while (tokenizer.GetNextWholeToken()) tokens.push_back(tokenizer.GetToken());
        EXPECT_EQ(tokens, c.tokens);
    }
}
