/*
 * Checks the text rules that change means and variances of duration and voice models for labels
 * that match a pattern. A rule is parsed, applied to a vector whose values equal their indices,
 * and the changed indices are compared with the expected ones. The fixture's pool owns the
 * patterns, and rules refer to them, so a rule and its stored copy must use the same pool. Bad
 * syntax makes parsing return false, while text that is not a number throws.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnDurationModifier.h"
#include "engine/voice/HmmVoiceModifier.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::FormOf;
namespace fixtures = nwsinger2::testing;

namespace {

class Rules : public ::testing::Test {
protected:
    template <typename Rule>
    void ExpectRoundTrip(Rule& rule) {
        const std::vector<uint8_t> first = FormOf(rule);
        MemoryStream stream;
        fixtures::FillStream(stream, first);
        // The copy uses the pool of the original because the stored form names patterns of that
        // pool and does not carry their text.
        Rule copy(pool_);
        copy.FromStream(stream);
        EXPECT_EQ(FormOf(copy), first);
    }

    // The pool is built from the analyzer, so this order of declaration matters.
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    LabelPatternPool pool_{analyzer_};
};

// 0, 1, 2, ... as a vector of n values.
std::vector<double> Counting(size_t n) {
    std::vector<double> values(n);
    for (size_t i = 0; i < n; ++i) values[i] = static_cast<double>(i);
    return values;
}

// The indices a rule changed when applied to Counting(n).
std::vector<size_t> Changed(const std::vector<double>& values) {
    std::vector<size_t> changed;
    for (size_t i = 0; i < values.size(); ++i) {
        // A change shows only if the value differs afterwards. Index 0 holds 0, so a
        // multiplication there would go unnoticed, which is why the cases mostly add.
        if (values[i] != static_cast<double>(i)) changed.push_back(i);
    }
    return changed;
}

}  // namespace

TEST_F(Rules, DurationRulesTouchTheirRangeOfMeansOrVariances) {
    struct Case {
        const char* rule;
        uint64_t varianceOffset;
        std::vector<size_t> touched;
    };
    // Means fill the places before the variance offset and variances start at it. With an offset
    // of 5, "[1-3][VARIANCE]" touches 6 to 8, and the open "[2-][MEAN]" stops at 4. OTHER is
    // handled like MEAN, and the lower-case add parses but changes nothing.
    const Case cases[] = {
        {"[1-3][VARIANCE][ADD]:*-a+*,1", 5, {6, 7, 8}},
        {"[2-][MEAN][ADD]:*-a+*,1", 5, {2, 3, 4}},
        {"[-][VARIANCE][ADD]:*-a+*,1", 1, {1}},
        {"[4][MEAN][ADD]:*-a+*,1", 5, {4}},
        {"[-2][OTHER][ADD]:*-a+*,1", 5, {0, 1, 2}},
        {"[0][MEAN][add]:*-a+*,1", 5, {}},
        {"[0][MEAN][ADD]:*-a+*,0", 5, {}},
        {"[0][MEAN][ADD]:*-k+*,1", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        DnnDurationModifier rule(pool_);
        ASSERT_TRUE(rule.Parse(c.rule, 0, c.varianceOffset));
        std::vector<double> values = Counting(2 * c.varianceOffset);
        // Modify returns true even when no pattern matches or the operation does nothing, as in
        // the last three cases, so its result does not tell whether a value changed.
        EXPECT_TRUE(rule.Modify(fixtures::ContextsOfPhoneme("a"), 0, 0, values.data()));
        EXPECT_EQ(Changed(values), c.touched);
        ExpectRoundTrip(rule);
    }
}

TEST_F(Rules, DurationRuleOperationsAndTheFirstMatchingPair) {
    DnnDurationModifier ceiling(pool_);
    // CEIL sets an upper limit and does not round: 5 becomes 3, 2 stays, and 9 lies outside the
    // range 0 to 1.
    ASSERT_TRUE(ceiling.Parse("[0-1][MEAN][CEIL]:*-a+*,3.0", 0, 5));
    std::vector<double> values = {5.0, 2.0, 9.0};
    ceiling.Modify(fixtures::ContextsOfPhoneme("a"), 0, 0, values.data());
    EXPECT_EQ(values, (std::vector<double>{3.0, 2.0, 9.0}));

    DnnDurationModifier multiply(pool_);
    ASSERT_TRUE(multiply.Parse("[0-2][MEAN][MULTIPLY]:*-a+*,1.5,,*,4,*-i+*,1", 0, 5));
    // The empty item between the commas is skipped. The pair after "*" is not kept, and it could
    // never apply, since "*" matches every label before it.
    EXPECT_EQ(multiply.GetRule().pairs.size(), 2u);
    values = {2.0, 2.0, 2.0, 2.0};
    multiply.Modify(fixtures::ContextsOfPhoneme("a"), 0, 0, values.data());
    // The label a also matches "*", but the first matching pair ends the search, so 2 becomes 3
    // and is not multiplied by 4 as well. The next call works on these values and turns 3 into 12
    // for k.
    EXPECT_EQ(values, (std::vector<double>{3.0, 3.0, 3.0, 2.0}));
    multiply.Modify(fixtures::ContextsOfPhoneme("k"), 0, 0, values.data());
    EXPECT_EQ(values, (std::vector<double>{12.0, 12.0, 12.0, 2.0}));
}

TEST_F(Rules, MalformedDurationRulesAreRejected) {
    // In turn: a range with two dashes, a pattern without a value, two brackets instead of three,
    // a missing opening bracket and an empty range.
    const char* rejected[] = {
        "[1-2-3][MEAN][ADD]:*,1", "[0][MEAN][ADD]:*,1,*", "[0][MEAN]:*,1", "0-1][MEAN][ADD]:*,1", "[][MEAN][ADD]:*,1",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        DnnDurationModifier rule(pool_);
        EXPECT_FALSE(rule.Parse(text, 0, 5));
    }
    DnnDurationModifier rule(pool_);
    EXPECT_THROW(rule.Parse("[x][MEAN][ADD]:*,1", 0, 5), std::invalid_argument);
    EXPECT_THROW(rule.Parse("[0][MEAN][ADD]:*,y", 0, 5), std::invalid_argument);
}

TEST_F(Rules, DurationRangesOutsideTheVectorAreSeenAtLoad) {
    DnnDurationModifier rule(pool_);
    // Parse accepts the range though it reaches index 5 + 6 = 11. FitsVector has to be asked
    // separately with the real length. The second rule ends at 5 + 4 = 9 and just fits into 10
    // values.
    ASSERT_TRUE(rule.Parse("[3-6][VARIANCE][ADD]:*,1", 0, 5));
    EXPECT_FALSE(rule.FitsVector(10));
    ASSERT_TRUE(rule.Parse("[3-4][VARIANCE][ADD]:*,1", 0, 5));
    EXPECT_TRUE(rule.FitsVector(10));
}

TEST_F(Rules, RangesFollowOneSyntax) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t first;
        uint32_t last;
    };
    // An open start means 0 and an open end means the size minus one, so "2-" with size 10 gives 2
    // to 9. An empty text and a second dash are refused.
    const Case cases[] = {
        {"1-3", true, 1, 3}, {"2-", true, 2, 9}, {"-4", true, 0, 4},     {"-", true, 0, 9},
        {"7", true, 7, 7},   {"", false, 0, 0},  {"1-2-3", false, 0, 0}, {"--", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t first = 0;
        uint32_t last = 0;
        EXPECT_EQ(DnnDurationModifier::ParseRange(c.text, 10, first, last), c.valid);
        if (c.valid) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
    uint32_t first = 0;
    uint32_t last = 0;
    EXPECT_THROW(DnnDurationModifier::ParseRange("*", 10, first, last), std::invalid_argument);
    // This is 2 to the power of 32, one more than a uint32_t can hold. It must throw and not wrap
    // around to 0.
    EXPECT_THROW(DnnDurationModifier::ParseRange("4294967296", 10, first, last), std::out_of_range);
}

TEST_F(Rules, VoiceRulesChooseStatesAndDimensions) {
    struct Case {
        const char* rule;
        uint64_t size;
        uint64_t state;
        std::vector<size_t> touched;
    };
    // State numbers in a rule are two higher than the state given to Modify, so "[2-4]" covers the
    // states 0 to 2 and "[3]" means state 1. The third bracket chooses dimensions, and for a size
    // of 3 the variances start at index 3. A second bracket of 1 leaves the values alone when the
    // third argument of Modify is 0.
    const Case cases[] = {
        {"[2-4][-][0][MEAN][ADD]:*,1", 1, 0, {0}},      {"[2-4][-][0][MEAN][ADD]:*,1", 1, 2, {0}},
        {"[2-4][-][0][MEAN][ADD]:*,1", 1, 3, {}},       {"[-][-][0][MEAN][ADD]:*,1", 1, 40, {0}},
        {"[3][-][0][MEAN][ADD]:*,1", 1, 1, {0}},        {"[3][-][0][MEAN][ADD]:*,1", 1, 0, {}},
        {"[-][-][0-][MEAN][ADD]:*,1", 3, 0, {0, 1, 2}}, {"[-][-][0-][VARIANCE][ADD]:*,1", 3, 0, {3, 4, 5}},
        {"[-][-][-1][MEAN][ADD]:*,1", 3, 0, {0, 1}},    {"[-][-][2][PART][ADD]:*,1", 3, 0, {2}},
        {"[-][-][0][MEAN][ADD]:*-k+*,1", 3, 0, {}},     {"[-][-][0][MEAN][MULTIPLY]:*,1", 3, 0, {}},
        {"[-][-][0][MEAN][ANY]:*,5", 3, 0, {}},         {"[-][1][0][MEAN][ADD]:*,1", 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " state " + std::to_string(c.state));
        HmmVoiceModifier rule(pool_);
        ASSERT_TRUE(rule.Load(c.rule, c.size));
        // The one extra value behind the variances would show a write past their end.
        std::vector<double> values = Counting(2 * c.size + 1);
        EXPECT_TRUE(rule.Modify(fixtures::ContextsOfPhoneme("a"), c.state, 0, values.data()));
        EXPECT_EQ(Changed(values), c.touched);
        ExpectRoundTrip(rule);
    }
}

TEST_F(Rules, VoiceRuleOperations) {
    HmmVoiceModifier ceiling(pool_);
    ASSERT_TRUE(ceiling.Load("[-][-][0-1][MEAN][CEIL]:*,3", 2));
    std::vector<double> values = {2.0, 5.0, 9.0, 9.0};
    ceiling.Modify(fixtures::ContextsOfPhoneme("a"), 0, 0, values.data());
    EXPECT_EQ(values, (std::vector<double>{2.0, 3.0, 9.0, 9.0}));

    HmmVoiceModifier first(pool_);
    ASSERT_TRUE(first.Load("[-][-][0][MEAN][ADD]:*-a+*,1,*,10", 1));
    values = {0.0, 0.0};
    first.Modify(fixtures::ContextsOfPhoneme("a"), 0, 0, values.data());
    // Both pairs match a, but the first one wins: the result is 1, not 10 or 11.
    EXPECT_EQ(values[0], 1.0);

    HmmVoiceModifier unknown(pool_);
    // An unknown operation is no syntax error, so the rule loads and keeps its pair.
    ASSERT_TRUE(unknown.Load("[-][-][0][MEAN][SUBTRACT]:*,2", 1));
    EXPECT_EQ(unknown.GetRule().pairs.size(), 1u);
}

TEST_F(Rules, MalformedVoiceRulesAreRejected) {
    const char* rejected[] = {
        "[-][-][0][MEAN][ADD]:*,1,*",
        "[-][-][0][MEAN]:*,1",
        "[1-2-3][-][0][MEAN][ADD]:*,1",
        "[-][-][][MEAN][ADD]:*,1",
    };
    for (const char* text : rejected) {
        SCOPED_TRACE(text);
        HmmVoiceModifier rule(pool_);
        EXPECT_FALSE(rule.Load(text, 3));
    }
    HmmVoiceModifier rule(pool_);
    EXPECT_THROW(rule.Load("[x][-][0][MEAN][ADD]:*,1", 3), std::invalid_argument);
}

TEST_F(Rules, StoredRulesReferToPatternsOfTheirPool) {
    HmmVoiceModifier rule(pool_);
    ASSERT_TRUE(rule.Load("[-][-][0][MEAN][ADD]:*-a+*,1", 1));
    std::vector<uint8_t> form = FormOf(rule);
    // The pool holds one pattern, with id 0, so the id 99 written into the form refers to nothing.
    // The load must fail and also drop the pair that the rule held before.
    fixtures::PatchU32(form, 4, 99);
    MemoryStream stream;
    fixtures::FillStream(stream, form);
    EXPECT_THROW(rule.FromStream(stream), StreamException);
    EXPECT_TRUE(rule.GetRule().pairs.empty());
}
