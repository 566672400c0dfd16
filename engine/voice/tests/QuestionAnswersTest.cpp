/*
 * Checks QuestionTable, LabelPatternPool and the number and name questions against short
 * re-implementations written in the test itself. The fixture adds the lists of kQuestions to a
 * table in order, so a question's number is its position there, and ExpectPlainAnswers puts the
 * same contexts to the table and to the plain matcher. Both sides take their parsed patterns from
 * one pool, so these comparisons test matching, not parsing. The later tests write one text at a
 * time into a context found by its delimiters and compare the result, or the kind of exception,
 * with the standard conversions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/ContextCompilers.h"
#include "engine/voice/LabelPattern.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/QuestionTable.h"
#include "engine/voice/tests/LabelFixtures.h"

// The questions and context features answered as the plain reading of their
// patterns and values answers them: each value compared as text, "?" one
// character of the same length, a constraint beyond the contexts failing, and
// numbers read by the standard conversions.

using namespace nwsinger2;
using nwsinger2::testing::FormOf;
namespace fixtures = nwsinger2::testing;

namespace {

// The wildcard counts only in the required text: "D?" accepts "D4" but neither "D" nor "D44",
// while a value that is itself "?" does not match "a". The length test comes before the loop,
// which indexes both texts by the same position.
bool PlainValueMatches(const char* value, const std::string& required) {
    if (std::strcmp(value, required.c_str()) == 0) return true;
    if (std::strlen(value) != required.size()) return false;
    for (size_t i = 0; i < required.size(); ++i) {
        if (required[i] != '?' && required[i] != value[i]) return false;
    }
    return true;
}

// All constraints must hold, so a pattern without any matches every list, even an empty one. The
// index is checked before Get, because ContextsToAsk also gives lists cut shorter than the
// contexts a pattern names.
bool PlainPatternMatches(const LabelPattern& pattern, const FixedLengthStringList& contexts) {
    for (uint64_t k = 0; k < pattern.GetConstraintCount(); ++k) {
        if (pattern.GetContextIndex(k) >= contexts.GetCount()) return false;
        if (!PlainValueMatches(contexts.Get(pattern.GetContextIndex(k)), pattern.GetValue(k))) return false;
    }
    return true;
}

// Each question as the patterns of its list ("x" standing for the unknown
// phoneme as the table reads it).
const std::vector<std::vector<std::string>> kQuestions = {
    {"*-a+*", "*-i+*"},
    {"*-a+*"},
    {"*-?+*"},
    {"*-??+*"},
    {"*-sh+*", "*-a+*", "*-i+*", "*-u+*"},
    {"*^k-a+*"},
    {"*^k-*", "*-i+*"},
    {"*/E:D?]*", "*/E:?4]*"},
    {"x"},
    {"xx", "*-a+*"},
    {"*"},
    {},
    {"*-a+*", "*-a+*"},
    {"*/J:3~4@1"},
    {"v@*", "c@*"},
    {"*-i+*", "*"},
    {"*^?-?+*"},
    {"*-a+s=a_*"},
};

// Writes a list as AddQuestion takes it: each pattern quoted and followed by a comma, then the
// closing brace, with no opening one. Two patterns give "*-a+*", "*-i+*", } and an empty list
// gives the brace alone.
std::string ListText(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& pattern : patterns) text += "\"" + pattern + "\", ";
    return text + "}";
}

// Lets the plain side ask for the phoneme XXXX where a question says "x" or "xx"; other patterns
// pass unchanged. ContextsToAsk holds a list with XXXX as its phoneme, so these questions also get
// a case that matches.
std::string TableForm(const std::string& pattern) {
    return pattern == "x" || pattern == "xx" ? "*-XXXX+*" : pattern;
}

// The "ka" contexts with one context changed, and lists shorter than a label.
std::vector<FixedLengthStringList> ContextsToAsk() {
    const FixedLengthStringList ka = fixtures::SingerContextsOfKa();
    // The order gives the number shown in failure messages: 0 is the unchanged list, 1 to 16 are
    // the changes below in turn, and 17 to 22 are the shortened lists.
    std::vector<FixedLengthStringList> lists{ka};
    struct Change {
        char category;
        uint64_t number;
        const char* text;
    };
    const Change changes[] = {
        {'p', 4, "i"}, {'p', 4, "sh"}, {'p', 4, "aa"}, {'p', 4, ""},     {'p', 4, "?"},  {'p', 4, "XXXX"},
        {'p', 3, ""},  {'p', 3, "ky"}, {'e', 1, ""},   {'e', 1, "D"},    {'e', 1, "E4"}, {'e', 1, "D44"},
        {'p', 1, "c"}, {'p', 5, "a"},  {'p', 5, "s"},  {'p', 4, "xx"}};
    for (const Change& change : changes) {
        FixedLengthStringList changed = ka;
        changed.Set(fixtures::SingerContextIndex(change.category, change.number), change.text);
        lists.push_back(changed);
    }
    for (uint64_t count : {0, 1, 3, 4, 40, 120}) {
        FixedLengthStringList shorter = ka;
        // The minimum keeps Resize from lengthening the list, which would add contexts that the
        // label does not have.
        shorter.Resize(std::min<uint64_t>(count, ka.GetCount()));
        lists.push_back(shorter);
    }
    return lists;
}

// Gives each test a fresh table with question q built from kQuestions[q]. Tests may add to the
// table or reload the pool without touching one another.
class QuestionAnswers : public ::testing::Test {
protected:
    QuestionAnswers() {
        for (const std::vector<std::string>& patterns : kQuestions) {
            // AddQuestion reports a refusal as -1. The empty list has to be accepted too, or every
            // later question would move down by one place.
            EXPECT_NE(table_.AddQuestion(ListText(patterns)), -1) << ListText(patterns);
        }
    }

    // One matching pattern is enough, so the empty list answers false. The pattern's id is asked
    // from the pool on each call instead of being kept, which lets the same code serve after the
    // pool has been read again.
    bool Plain(uint64_t question, const FixedLengthStringList& contexts) {
        for (const std::string& pattern : kQuestions[question]) {
            const uint32_t id = pool_.AddPattern(TableForm(pattern));
            if (PlainPatternMatches(pool_.GetPattern(id), contexts)) return true;
        }
        return false;
    }

    void ExpectPlainAnswers(const QuestionTable& table, const char* what) {
        // Stops this helper when the sizes differ, since the loops below use every index of
        // kQuestions on the table. With 18 questions and 23 context lists, one call makes 414
        // comparisons.
        ASSERT_EQ(table.GetSize(), kQuestions.size()) << what;
        const std::vector<FixedLengthStringList> lists = ContextsToAsk();
        for (size_t list = 0; list < lists.size(); ++list) {
            for (uint64_t q = 0; q < kQuestions.size(); ++q) {
                EXPECT_EQ(table.Match(static_cast<int32_t>(q), lists[list]), Plain(q, lists[list]))
                    << what << ": question " << ListText(kQuestions[q]) << ", contexts " << list;
            }
        }
    }

    // The declaration order matters: the pool is constructed from the analyzer and the table from
    // the pool, and members are initialized in the order they are declared.
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    LabelPatternPool pool_{analyzer_};
    QuestionTable table_{pool_};
};

}  // namespace

TEST_F(QuestionAnswers, EveryQuestionAnswersAsItsPatternsReadPlainly) {
    ExpectPlainAnswers(table_, "as added");
}

// Goes through the pool by id without the table. A failure here points to LabelPattern::Match,
// while one in the table tests alone points to how the table combines its patterns.
TEST_F(QuestionAnswers, PatternsAnswerAsTheirValuesReadPlainly) {
    const std::vector<FixedLengthStringList> lists = ContextsToAsk();
    for (uint32_t id = 0; id < pool_.GetSize(); ++id) {
        for (size_t list = 0; list < lists.size(); ++list) {
            EXPECT_EQ(pool_.GetPattern(id).Match(lists[list]), PlainPatternMatches(pool_.GetPattern(id), lists[list]))
                << "pattern " << id << ", contexts " << list;
        }
    }
}

TEST_F(QuestionAnswers, TablesReadFromTheirFormAndTablesOverAPoolReadAgainAnswerAlike) {
    QuestionTable copy(pool_);
    const std::vector<uint8_t> form = FormOf(table_);
    ConstMemoryStream stream(form.data(), form.size());
    copy.FromStream(stream);
    ExpectPlainAnswers(copy, "read from its form");

    const std::vector<uint8_t> poolForm = FormOf(pool_);
    ConstMemoryStream poolStream(poolForm.data(), poolForm.size());
    // The pool is replaced in place while table_ still refers to it, and table_ is not rebuilt.
    // Its questions must therefore still find the same patterns in the reloaded pool.
    pool_.FromStream(poolStream);
    ExpectPlainAnswers(table_, "over the pool read again");
    // The reloaded pool must also accept new patterns. The added question takes the next number,
    // 18, and is asked with a phoneme that it matches.
    EXPECT_NE(table_.AddQuestion("*-o+*}"), -1);
    EXPECT_TRUE(table_.Match(static_cast<int32_t>(kQuestions.size()), [] {
        FixedLengthStringList o = fixtures::SingerContextsOfKa();
        o.Set(fixtures::SingerContextIndex('p', 4), "o");
        return o;
    }()));
}

TEST_F(QuestionAnswers, ARejectedPatternAddsNoQuestionAndTheNextKeepsItsPlace) {
    // The first pattern is one the table accepts elsewhere, so it is the second that sinks the
    // whole list: a question is added complete or not at all.
    EXPECT_EQ(table_.AddQuestion("\"*-a+*\", \"*-a-b+c*\"}"), -1);
    EXPECT_EQ(table_.AddQuestion("no delimiters}"), -1);
    EXPECT_EQ(table_.GetSize(), kQuestions.size());
    const auto next = table_.AddQuestion("*-sh+*}");
    ASSERT_EQ(next, static_cast<int32_t>(kQuestions.size()));
    FixedLengthStringList sh = fixtures::SingerContextsOfKa();
    EXPECT_FALSE(table_.Match(next, sh));
    sh.Set(fixtures::SingerContextIndex('p', 4), "sh");
    EXPECT_TRUE(table_.Match(next, sh));
    // Builds a second table over the same pool, which by now has also been through the refused
    // lists, to show that they left nothing behind that changes later answers.
    ExpectPlainAnswers([&] {
        QuestionTable first(pool_);
        for (const std::vector<std::string>& patterns : kQuestions) first.AddQuestion(ListText(patterns));
        return first;
    }(),
                       "rebuilt");
}

namespace {

// The "ka" contexts with the value given in the context that the note
// length's delimiters find.
FixedLengthStringList WithNoteLength(const char* value) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    FixedLengthStringList contexts = fixtures::SingerContextsOfKa();
    // The index is converted to unsigned without a check here; the tests that call this first
    // assert that an extractor with the same delimiters is valid.
    contexts.Set(static_cast<uint64_t>(LabelContextExtractor(analyzer, "@", "#").GetIndex()), value);
    return contexts;
}

// Clips first, then scales to 0 to 1. With a range of -100 to 100 and clipping at -50 and 300,
// "-401" becomes -50 and gives 0.25, and the empty text counts as 0 and gives 0.5. "x" and "xx"
// skip the scaling and give 0, whereas "xxx" reaches the conversion and throws.
double PlainScaled(const char* value, double min, double max, double clipMin, double clipMax) {
    if (std::strcmp(value, "x") == 0 || std::strcmp(value, "xx") == 0) return 0.0;
    double clipped = *value == '\0' ? 0.0 : std::stod(value);
    if (clipped < clipMin) clipped = clipMin;
    if (clipped > clipMax) clipped = clipMax;
    if (clipped <= min) return 0.0;
    if (clipped >= max) return 1.0;
    return (clipped - min) / (max - min);
}

enum class Outcome { kValue, kInvalid, kOutOfRange };

// Keeps the two conversion errors apart, so throwing the wrong one counts as a difference. Other
// exceptions pass through and fail the test. On a throw, out keeps the value it had.
template <typename Compute>
Outcome OutcomeOf(Compute compute, double& out) {
    try {
        out = compute();
        return Outcome::kValue;
    } catch (const std::invalid_argument&) {
        return Outcome::kInvalid;
    } catch (const std::out_of_range&) {
        return Outcome::kOutOfRange;
    }
}

// Comparing bits tells 0.0 from -0.0, which compare equal as doubles, and lets a NaN equal the
// same NaN, which the double comparison would deny.
uint64_t BitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The question's answer for the contexts against the plain reading's: the same
// outcome and, where both give a value, the same bits.
template <typename Question, typename Plain>
void ExpectTheAnswerOfThePlainReading(const Question& question, const FixedLengthStringList& contexts, Plain plain,
                                      const std::string& what) {
    double answer = -7.0;
    double plainValue = -7.0;
    const Outcome got = OutcomeOf(
        [&] {
            // Lies outside the 0 to 1 of a scaled answer, so a Compute that returns true without
            // writing its result is noticed.
            double out = -9.0;
            EXPECT_TRUE(question.Compute(contexts, out));
            return out;
        },
        answer);
    const Outcome expected = OutcomeOf(plain, plainValue);
    EXPECT_EQ(got, expected) << what;
    if (got == Outcome::kValue && expected == Outcome::kValue) {
        EXPECT_EQ(BitsOf(answer), BitsOf(plainValue)) << what << " gives " << answer << ", not " << plainValue;
    }
}

// Mixes missing marks, signs, leading zeros, the limits of 32-bit integers and texts that convert
// only in part. The two standard conversions differ on some: "12abc" is 12 to both, but "0x1A" is
// 26 to stod and 0 to stoi, and "1e3" is 1000 to stod and 1 to stoi.
const char* const kNumberTexts[] = {
    "", "x", "xx", "xxx", "0", "-0", "00", "5", "007", "-12", "24", "399", "400", "401", "-401",
    "123456789012345", "-123456789012345", "1234567890123456", "99999999999999999999", "2147483647",
    "2147483648", "-2147483648", "-2147483649", "1.5", "-0.25", "1e3", "1e999", "-1e999", "1e-400", " 7", "+7",
    "12abc", "abc", "-", "--1", "0x1A", "inf", "nan", ".5", "5.",
};

}  // namespace

TEST(QuestionAnswerNumbers, NumbersInContextsAreReadAsTheStandardConversionReadsThem) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    const LabelContextExtractor noteLength(analyzer, "@", "#");
    ASSERT_TRUE(noteLength.IsValid());
    struct Limits {
        double min, max, clipMin, clipMax;
    };
    // The first limits clip exactly at the range, so "24" gives 0.06 and "401" gives 1. The second
    // clip inside the range below and outside it above. The third leave the range narrow and the
    // clipping wide, so "5" falls on the lower edge and "7" beyond the upper one.
    for (const Limits& l : {Limits{0, 400, 0, 400}, Limits{-100, 100, -50, 300}, Limits{5, 6, -1e300, 1e300}}) {
        const IntQuestion question(noteLength, l.min, l.max, l.clipMin, l.clipMax);
        for (const char* text : kNumberTexts) {
            ExpectTheAnswerOfThePlainReading(
                question, WithNoteLength(text), [&] { return PlainScaled(text, l.min, l.max, l.clipMin, l.clipMax); },
                "\"" + std::string(text) + "\"");
        }
    }
}

TEST(QuestionAnswerNumbers, AccentsReadTheirTwoNumbersAsTheStandardConversionReadsThem) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    // Two contexts of the singer label that hold numbers: the note length and
    // the tempo.
    const LabelContextExtractor first(analyzer, "@", "#");
    const LabelContextExtractor second(analyzer, "~", "!");
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    const std::vector<const char*> seconds = {"1", "0", "2", "", "x", "01", "1.9", "abc", "9999999999"};
    for (bool high : {true, false}) {
        const HLQuestion question(first, second, high);
        for (const char* a : kNumberTexts) {
            for (const char* b : seconds) {
                FixedLengthStringList contexts = WithNoteLength(a);
                contexts.Set(static_cast<uint64_t>(second.GetIndex()), b);
                const auto plain = [&] {
                    const auto missing = [](const char* v) {
                        return std::strcmp(v, "x") == 0 || std::strcmp(v, "xx") == 0;
                    };
                    // Missing values are settled before any conversion, so "x" beside "abc" gives
                    // 0 and does not throw. This holds for both kinds of question, which otherwise
                    // give opposite answers.
                    if (missing(a) || missing(b)) return 0.0;
                    // Both numbers are converted even when the first would decide, and the first
                    // goes first: "5" with "abc" throws, and "abc" with "9999999999" reports an
                    // invalid argument, not a range error.
                    const int x = *a == '\0' ? 0 : std::stoi(a);
                    const int y = *b == '\0' ? 0 : std::stoi(b);
                    // A positive first number is low whatever the second says; a negative one is
                    // low only with 1. So "-12" with "1" is low and with "2" high, and 0 is high
                    // with any second number.
                    const bool low = x > 0 || (x < 0 && y == 1);
                    return high != low ? 1.0 : 0.0;
                };
                ExpectTheAnswerOfThePlainReading(question, contexts, plain,
                                                 "\"" + std::string(a) + "\", \"" + std::string(b) + "\"");
            }
        }
    }
}

TEST(QuestionAnswerNumbers, NamesFromATableGiveTheirPlaceInIt) {
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    // One context serves all three tables, because the question looks its text up in whichever
    // table it was given.
    const LabelContextExtractor note(analyzer, "/E:", "]");
    ASSERT_TRUE(note.IsValid());
    struct Table {
        const char* const* names;
        uint64_t count;
    };
    const Table tables[] = {{SpecialQuestion::kNoteNames, SpecialQuestion::kNoteNameCount},
                            {SpecialQuestion::kIntervals, SpecialQuestion::kIntervalCount},
                            {SpecialQuestion::kDynamicsMarks, SpecialQuestion::kDynamicsMarkCount}};
    for (const Table& table : tables) {
        const SpecialQuestion question(note, table.names, table.count);
        std::vector<std::string> asked(table.names, table.names + table.count);
        for (const char* other : {"", "x", "xx", "C", "C10", "c4", "Db", "B9 ", "m20", "p", "zz", "A#4"}) {
            asked.emplace_back(other);
        }
        for (const std::string& name : asked) {
            FixedLengthStringList contexts = fixtures::SingerContextsOfKa();
            contexts.Set(static_cast<uint64_t>(note.GetIndex()), name.c_str());
            double expected = 0.0;
            if (name != "x" && name != "xx") {
                for (uint64_t i = 0; i < table.count; ++i) {
                    if (name == table.names[i]) {
                        // The place is divided by the count, so the third of four names would give
                        // 0.5 and the last name stays below 1. The first name gives 0, the same as
                        // a text that is not in the table.
                        expected = static_cast<double>(i) / static_cast<double>(table.count);
                        break;
                    }
                }
            }
            double answer = -1.0;
            EXPECT_TRUE(question.Compute(contexts, answer));
            EXPECT_EQ(BitsOf(answer), BitsOf(expected)) << "\"" << name << "\"";
        }
    }
}
