/*
 * Checks how label patterns are parsed, matched, numbered and stored, first through a pool and
 * then on single patterns. The pool turns a string such as "*-a+*" into constraints with the help
 * of an analyzer and gives it an id, and Match compares those constraints with a list of contexts.
 * Several tests change the analyzer's format after filling a pool, which tells a lookup of a known
 * string from a new analysis. The stream tests compare whole byte forms and also look at the state
 * left behind by a failed load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/LabelPattern.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;
using Bytes = std::vector<uint8_t>;
namespace fixtures = nwsinger2::testing;

namespace {

// The pool is built from analyzer_, so analyzer_ must be declared before it. The pool keeps using
// that same analyzer, which is why a later SetFormat on analyzer_ changes what AddPattern accepts.
class SingerPatternPool : public ::testing::Test {
protected:
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    LabelPatternPool pool_{analyzer_};
    FixedLengthStringList ka_ = fixtures::SingerContextsOfKa();
};

// The position in the vector becomes the context index that a constraint refers to.
FixedLengthStringList ListOf(const std::vector<std::string>& values) {
    FixedLengthStringList list;
    for (const std::string& value : values) list.Add(value.c_str());
    return list;
}

}  // namespace

TEST_F(SingerPatternPool, MatchesSingerLabelsWithWildcards) {
    struct Case {
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"*", true},         {"*-a+*", true},      {"*-k+*", false},    {"*^k-*", true},     {"*^k-a+*", true},
        {"*^k-i+*", false},  {"*-?+*", true},      {"*-??+*", false},   {"v@*", true},       {"c@*", false},
        {"?@*", true},       {"*/E:D?]*", true},   {"*/E:D4]*", true},  {"*/E:E4]*", false}, {"*/E:?4]*", true},
        {"*|ka/C:*", true},  {"*|k?/C:*", true},   {"*|s?/C:*", false}, {"*~m?+*", true},    {"*~p?+*", false},
        {"*/J:3~4@1", true}, {"*/J:3~4@2", false}, {"*/H:3_*", true},   {"*/G:xx_*", true},  {"*^1a_*", true},
        {"*_1a_*", false},  // the first place that fits is b2, not the flag p9    {"*%00^1?_00~*", true},
    };
    for (const Case& c : cases) {
        const uint32_t id = pool_.AddPattern(c.pattern);
        // A rejected pattern has no entry to fetch, so the test stops here before GetPattern is
        // called with kRejected.
        ASSERT_NE(id, LabelPatternPool::kRejected) << c.pattern;
        EXPECT_EQ(pool_.GetPattern(id).Match(ka_), c.matches) << c.pattern;
    }
}

TEST_F(SingerPatternPool, StarHasNoConstraints) {
    const LabelPattern& pattern = pool_.GetPattern(pool_.AddPattern("*"));
    EXPECT_EQ(pattern.GetConstraintCount(), 0u);
    // With no constraints there is nothing that could fail, so even a list without entries
    // matches.
    EXPECT_TRUE(pattern.Match(FixedLengthStringList()));
}

TEST_F(SingerPatternPool, ConstraintsAreTheWrittenContexts) {
    // The stars add nothing. The written parts give three constraints: k at p3, a at p4 and D? at
    // e1, with the question mark kept in the stored value.
    const LabelPattern& pattern = pool_.GetPattern(pool_.AddPattern("*^k-a+*/E:D?]*"));
    ASSERT_EQ(pattern.GetConstraintCount(), 3u);
    EXPECT_EQ(pattern.GetContextIndex(0), fixtures::SingerContextIndex('p', 3));
    EXPECT_EQ(pattern.GetValue(0), "k");
    EXPECT_EQ(pattern.GetContextIndex(1), fixtures::SingerContextIndex('p', 4));
    EXPECT_EQ(pattern.GetContextIndex(2), fixtures::SingerContextIndex('e', 1));
    EXPECT_EQ(pattern.GetValue(2), "D?");
}

TEST_F(SingerPatternPool, SameStringKeepsItsIdAndIsNotAnalyzedAgain) {
    const uint32_t first = pool_.AddPattern("*-a+*");
    const uint32_t second = pool_.AddPattern("*-i+*");
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    // With this format the pool can no longer analyze a new singer pattern. That "*-a+*" still
    // returns id 0 shows that known strings are looked up before any analysis, while the new
    // "*-u+*" is rejected and the size stays 2.
    analyzer_.SetFormat("no contexts");
    EXPECT_EQ(pool_.AddPattern("*-a+*"), first);
    EXPECT_EQ(pool_.AddPattern("*-u+*"), LabelPatternPool::kRejected);
    EXPECT_EQ(pool_.GetSize(), 2u);
}

TEST_F(SingerPatternPool, StringsDifferingWhereQuestionMarksWouldCoverAreDistinct) {
    const uint32_t plain = pool_.AddPattern("*-a+*");
    // A lookup that took the question mark as a wildcard would find "*-a+*" here and return its
    // id. The strings are compared character by character instead.
    const uint32_t wild = pool_.AddPattern("*-?+*");
    EXPECT_NE(plain, wild);
}

TEST_F(SingerPatternPool, RejectedStringsLeaveThePoolUnchangedAndAreAnalyzedAgain) {
    pool_.AddPattern("*-a+*");
    // Comparing the whole stored form shows that a rejected string leaves no trace in the trie
    // either, which GetSize alone would not reveal.
    const Bytes before = FormOf(pool_);
    for (const char* rejected : {"a^b", "*-a-b+c*", "no delimiters"}) {
        EXPECT_EQ(pool_.AddPattern(rejected), LabelPatternPool::kRejected) << rejected;
        EXPECT_EQ(FormOf(pool_), before);
    }
    // The new format accepts the string that was rejected above, so a rejection must not be
    // remembered by the pool.
    analyzer_.SetFormat("*");
    EXPECT_NE(pool_.AddPattern("no delimiters"), LabelPatternPool::kRejected);
}

TEST_F(SingerPatternPool, EmptyAndOverlongPatternsThrowWithoutChange) {
    ExpectThrowWithText<std::invalid_argument>([&] { pool_.AddPattern(""); },
                                               "LabelPattern::AddPattern() Pattern string is empty.");
    // The value between the minus and the plus has 36 characters. Such a value throws instead of
    // returning kRejected, so callers have to expect both outcomes.
    ExpectThrowWithText<std::runtime_error>([&] { pool_.AddPattern("*-abcdefghijklmnopqrstuvwxyz0123456789+*"); },
                                            "Context size is too large");
    EXPECT_EQ(pool_.GetSize(), 0u);
    // Id 0 is still free, because the two calls that threw did not use up an id.
    EXPECT_EQ(pool_.AddPattern("*-a+*"), 0u);
}

TEST_F(SingerPatternPool, StreamFormRoundTripsByteIdenticalWithStableIds) {
    const std::vector<std::string> patterns = {"*-a+*", "*^k-*", "v@*", "*", "*/E:D?]*", "*/J:3~4@1", "*-?+*"};
    for (const std::string& pattern : patterns) pool_.AddPattern(pattern);
    const Bytes form = FormOf(pool_);

    LabelPatternPool copy(analyzer_);
    // This pattern must be gone after FromStream, which replaces the content and does not add to
    // it.
    copy.AddPattern("*-zz+*");
    ConstMemoryStream stream(form.data(), form.size());
    copy.FromStream(stream);
    EXPECT_EQ(FormOf(copy), form);
    ASSERT_EQ(copy.GetSize(), patterns.size());
    // From here on new strings cannot be analyzed, so the ids below can come only from the trie
    // that was read.
    analyzer_.SetFormat("no contexts");
    for (uint32_t id = 0; id < patterns.size(); ++id) {
        EXPECT_EQ(copy.AddPattern(patterns[id]), id) << patterns[id];
        EXPECT_EQ(copy.GetPattern(id).Match(ka_), pool_.GetPattern(id).Match(ka_)) << patterns[id];
    }
}

TEST_F(SingerPatternPool, EmptyPoolRoundTrips) {
    const Bytes form = FormOf(pool_);
    // The last zero is the pattern count. The two before it belong to the trie, which comes first
    // in the form.
    EXPECT_EQ(form, FormBuilder().U32(0).U32(0).U32(0).Bytes());
    ConstMemoryStream stream(form.data(), form.size());
    pool_.FromStream(stream);
    EXPECT_EQ(pool_.GetSize(), 0u);
}

TEST_F(SingerPatternPool, ReadingFewerPatternsDropsTheRest) {
    LabelPatternPool small(analyzer_);
    small.AddPattern("*-a+*");
    const Bytes form = FormOf(small);
    // The pool now holds three patterns that the stream does not have. Reading the smaller form
    // must leave one pattern, and an equal form shows that the trie dropped the old strings as
    // well.
    for (const char* pattern : {"*-i+*", "*-u+*", "*-e+*"}) pool_.AddPattern(pattern);
    ConstMemoryStream stream(form.data(), form.size());
    pool_.FromStream(stream);
    EXPECT_EQ(pool_.GetSize(), 1u);
    EXPECT_EQ(FormOf(pool_), form);
}

TEST_F(SingerPatternPool, PoolFormNamingMissingPatternsIsRefused) {
    pool_.AddPattern("*-a+*");
    pool_.AddPattern("*-i+*");
    Bytes form = FormOf(pool_);
    // Cut the pattern list to one entry: the trie still names id 1.
    LabelPattern one;
    // This pattern serves for its size. Like the stored ones it has one constraint with a value of
    // one character, so its form has the same length, whatever the index is.
    one.Set(3, "a");
    const Bytes patternForm = FormOf(one);
    // The form ends with a count of 4 bytes and two patterns. A pattern takes 14 bytes here: 4 for
    // the constraint count, 4 for the index, 4 for the length and 2 for "a" with its zero. So the
    // trie ends 32 bytes before the end.
    const size_t trieEnd = form.size() - 4 - 2 * patternForm.size();
    Bytes cut(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(trieEnd));
    const Bytes tail = FormBuilder().U32(1).Bytes();
    cut.insert(cut.end(), tail.begin(), tail.end());
    cut.insert(cut.end(), patternForm.begin(), patternForm.end());
    LabelPatternPool copy(analyzer_);
    ConstMemoryStream stream(cut.data(), cut.size());
    ExpectThrowWithText<StreamException>([&] { copy.FromStream(stream); },
                                         "LabelPatternPool::FromStream() Pattern id is out of range.");
    // A refused load leaves the pool empty, not half filled, and asking for a pattern then throws.
    EXPECT_EQ(copy.GetSize(), 0u);
    EXPECT_THROW(copy.GetPattern(0), std::out_of_range);
}

TEST(LabelPattern, QuestionMarkStandsForOneCharacter) {
    LabelPattern pattern;
    pattern.Set(0, "a?");
    struct Case {
        const char* value;
        bool matches;
    };
    // The lengths must agree, so "a" and "abc" fail. A question mark is a wildcard in the pattern
    // but an ordinary character in the value: "b?" fails on its first letter.
    for (const Case& c : {Case{"ab", true}, Case{"ax", true}, Case{"a", false}, Case{"abc", false}, Case{"b?", false},
                          Case{"a?", true}}) {
        EXPECT_EQ(pattern.Match(ListOf({c.value})), c.matches) << c.value;
    }
}

TEST(LabelPattern, ConstraintBeyondTheListDoesNotMatch) {
    LabelPattern pattern;
    pattern.Set(2, "x");
    // Index 2 lies past a list of two entries. That counts as no match and is not an error, even
    // though x stands at both other places.
    EXPECT_FALSE(pattern.Match(ListOf({"x", "x"})));
    EXPECT_TRUE(pattern.Match(ListOf({"a", "b", "x"})));
}

TEST(LabelPattern, SetAddsReplacesAndRemovesConstraints) {
    LabelPattern pattern;
    pattern.Set(5, "a");
    pattern.Set(1, "b");
    pattern.Set(7, "c");
    // Index 5 is already set, so its value a is replaced by d. The empty value then removes index
    // 1, and the null value for the unused index 9 adds nothing, which leaves 5 with d and 7 with
    // c.
    pattern.Set(5, "d");
    pattern.Set(1, "");
    pattern.Set(9, nullptr);
    ASSERT_EQ(pattern.GetConstraintCount(), 2u);
    EXPECT_EQ(pattern.GetContextIndex(0), 5u);
    EXPECT_EQ(pattern.GetValue(0), "d");
    EXPECT_EQ(pattern.GetContextIndex(1), 7u);
    EXPECT_EQ(pattern.GetValue(1), "c");
}

TEST(LabelPattern, StreamForms) {
    LabelPattern empty;
    EXPECT_EQ(FormOf(empty), FormBuilder().U32(0).Bytes());
    LabelPattern pattern;
    pattern.Set(3, "a");
    pattern.Set(40, "D?");
    const Bytes form = FormOf(pattern);
    // The order is constraint count, indices, byte length, values. The length 5 covers "a" and
    // "D?" with a zero after each. The explicit size in the string constructor is needed, since it
    // would otherwise stop at the first zero.
    EXPECT_EQ(form, FormBuilder().U32(2).U32(3).U32(40).U32(5).Text(std::string("a\0D?\0", 5)).Bytes());
    LabelPattern copy;
    copy.Set(1, "z");
    ConstMemoryStream stream(form.data(), form.size());
    copy.FromStream(stream);
    EXPECT_EQ(FormOf(copy), form);
}

TEST(LabelPattern, MalformedValueBlocksAreRefused) {
    struct Case {
        const char* what;
        Bytes form;
        const char* message;
    };
    // The number of zero-ended values must equal the constraint count, and no value may be empty.
    // In the last case the length says 9 but one byte follows, so the byte reader fails first and
    // its own message comes through.
    const Case cases[] = {
        {"no value bytes", FormBuilder().U32(1).U32(3).U32(0).Bytes(), "Filed to load LabelPattern from stream."},
        {"value without its zero", FormBuilder().U32(1).U32(3).U32(1).Text("a").Bytes(),
         "Filed to load LabelPattern from stream."},
        {"empty value", FormBuilder().U32(1).U32(3).U32(1).Text(std::string(1, '\0')).Bytes(),
         "Filed to load LabelPattern from stream."},
        {"too few values", FormBuilder().U32(2).U32(3).U32(4).U32(2).Text(std::string("a\0", 2)).Bytes(),
         "Filed to load LabelPattern from stream."},
        {"too many values", FormBuilder().U32(1).U32(3).U32(4).Text(std::string("a\0b\0", 4)).Bytes(),
         "Filed to load LabelPattern from stream."},
        {"cut short", FormBuilder().U32(1).U32(3).U32(9).Text("a").Bytes(),
         "ByteArrayReader::FromStream() end of stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LabelPattern pattern;
        // The pattern starts with a constraint so that the count of 0 below shows that a failed
        // load clears it.
        pattern.Set(0, "kept?");
        ConstMemoryStream stream(c.form.data(), c.form.size());
        ExpectThrowWithText<StreamException>([&] { pattern.FromStream(stream); }, c.message);
        EXPECT_EQ(pattern.GetConstraintCount(), 0u);
    }
}
