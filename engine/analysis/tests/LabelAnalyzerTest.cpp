/*
 * Checks that a LabelAnalyzer splits a label text at the literal pieces between the stars of its
 * format, and that a LabelContextExtractor finds a single context by the two pieces around it. The
 * split tests start with short formats and a map that shows which indexes were written, then split
 * the golden texts of the real templates and join them again. The extractor tests look up the
 * place through an analyzer that has its format, then read the text from a separate context list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/analysis/SingerLabelWriter.h"
#include "engine/analysis/tests/SingerLabelOfKa.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/tests/LabelTextGoldens.h"

using namespace nwsinger2;
namespace golden = nwsinger2::testing;

namespace {

// Records what an analysis writes, and in which order.
class RecordingList : public ISettableStringList {
public:
    // Keyed by index, so a context that was skipped has no entry, while one written as empty text
    // has an entry holding "". A repeated index keeps the later text.
    void Set(uint64_t index, const char* text) override { values[index] = text; }
    std::map<uint64_t, std::string> values;
};

std::map<uint64_t, std::string> Analyzed(const std::string& format, const std::string& text, bool* fits = nullptr) {
    LabelAnalyzer analyzer(format);
    RecordingList out;
    const bool result = analyzer.Analyze(text, out);
    if (fits != nullptr) *fits = result;
    return out.values;
}

uint64_t ContextCountOf(const std::string& format) {
    return static_cast<uint64_t>(std::count(format.begin(), format.end(), '*'));
}

}  // namespace

TEST(LabelAnalyzer, FormatGivesOneMoreDelimiterThanContexts) {
    struct Case {
        const char* format;
        std::vector<std::string> delimiters;
    };
    // Cutting at n stars leaves n + 1 pieces, empty ones included: "a**b" gives "a", "" and "b".
    // The empty format is the exception, with no pieces instead of one empty piece.
    const Case cases[] = {
        {"*@*^*", {"", "@", "^", ""}}, {"<*>", {"<", ">"}}, {"*", {"", ""}}, {"a**b", {"a", "", "b"}}, {"", {}},
        {"plain", {"plain"}},
    };
    for (const Case& c : cases) {
        LabelAnalyzer analyzer(c.format);
        std::vector<std::string> delimiters;
        for (uint64_t i = 0; i < analyzer.GetDelimiterCount(); ++i) delimiters.push_back(analyzer.GetDelimiter(i));
        EXPECT_EQ(delimiters, c.delimiters) << c.format;
    }
    LabelAnalyzer analyzer(kSingerLabelTemplate);
    // 118 contexts, with indexes 0 to 117, have 119 pieces around them.
    EXPECT_EQ(analyzer.GetDelimiterCount(), 119u);
    analyzer.Clear();
    EXPECT_EQ(analyzer.GetDelimiterCount(), 0u);
}

TEST(LabelAnalyzer, SplitsTextsAndPatterns) {
    using Values = std::map<uint64_t, std::string>;
    struct Case {
        const char* what;
        const char* format;
        const char* text;
        bool fits;
        Values values;
    };
    // A value ends at the first delimiter found from the left: in "a@@b^c" the first value stops
    // at the first "@", and the second, "@b", runs on to "^". A star in the text writes nothing
    // for the contexts it covers. In "*^b^*" the first star swallows contexts 0 and 1 together
    // with the "@" between them, so b is context 2 and the last star covers context 3. Prefix and
    // suffix can't share characters, so "ab" is too short for "ab*ab".
    const Case cases[] = {
        {"plain label", "*@*^*", "a@b^c", true, {{0, "a"}, {1, "b"}, {2, "c"}}},
        {"value begins with its own delimiter", "*@*^*", "a@@b^c", true, {{0, "a"}, {1, "@b"}, {2, "c"}}},
        {"delimiters out of order", "*@*^*", "a^b@c", false, {}},
        {"wildcard covers the first context", "*@*^*", "*@b^c", true, {{1, "b"}, {2, "c"}}},
        {"wildcard covers the rest", "*@*^*", "a@*", true, {{0, "a"}}},
        {"wildcard covers two contexts", "*@*^*^*", "*^b^*", true, {{2, "b"}}},
        {"single wildcard", "*@*^*", "*", true, {}},
        {"empty text", "*@*^*", "", false, {}},
        {"value cut at the first delimiter, no retry", "*-*+*", "a-b-c+", false, {}},
        {"values need a character", "*@*^*", "a@^c", false, {}},
        {"prefix and suffix", "<*|*>", "<a|b>", true, {{0, "a"}, {1, "b"}}},
        {"missing prefix", "<*|*>", "a|b>", false, {}},
        {"missing suffix", "<*|*>", "<a|b", false, {}},
        {"wildcard for the prefix", "<*|*>", "*|b>", true, {{1, "b"}}},
        {"wildcard for the suffix", "<*|*>", "<a|*", true, {{0, "a"}}},
        {"prefix and suffix overlap", "ab*ab", "ab", false, {}},
        {"one context", "[*]", "[abc]", true, {{0, "abc"}}},
        {"one context, empty", "[*]", "[]", true, {{0, ""}}},
        {"format without contexts", "plain", "plain", false, {}},
        {"question marks are plain characters", "*@*^*", "a?@b^?", true, {{0, "a?"}, {1, "b"}, {2, "?"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool fits = false;
        const Values values = Analyzed(c.format, c.text, &fits);
        EXPECT_EQ(fits, c.fits);
        // Values are compared only for a fit, so the analyzer may have written some contexts
        // before it found that the text fails.
        if (c.fits) {
            EXPECT_EQ(values, c.values);
        }
    }
}

TEST(LabelAnalyzer, WithoutFormatEverythingFitsAndNothingIsWritten) {
    LabelAnalyzer analyzer;
    RecordingList out;
    EXPECT_TRUE(analyzer.Analyze("a@b", out));
    EXPECT_TRUE(out.values.empty());
}

// Joining the contexts again can't show a cut in the wrong place: "a@@b" comes back whole from "a"
// and "@b" as well as from "a@" and "b". The second half therefore compares each context with the
// one the writer produced.
TEST(LabelAnalyzer, SplitsSingerLabelsBackIdentically) {
    for (const char* text : {golden::kSingerLabelWithNamedContexts, golden::kSingerLabelOfKa}) {
        LabelAnalyzer analyzer(kSingerLabelTemplate);
        FixedLengthStringList contexts;
        ASSERT_TRUE(analyzer.Analyze(text, contexts));
        ASSERT_EQ(contexts.GetCount(), kSingerContextCount);
        EXPECT_EQ(MakeLabelText(kSingerLabelTemplate, contexts), text);
    }
    SingerLabelWriter writer;
    golden::WriteSingerLabelOfKa(writer);
    LabelAnalyzer analyzer(kSingerLabelTemplate);
    FixedLengthStringList contexts;
    ASSERT_TRUE(analyzer.Analyze(golden::kSingerLabelOfKa, contexts));
    for (uint64_t i = 0; i < kSingerContextCount; ++i) {
        EXPECT_STREQ(contexts.Get(i), writer.GetContexts().Get(i)) << i;
    }
}

TEST(LabelAnalyzer, SplitsEveryFormatBackIdentically) {
    struct Case {
        const char* format;
        const char* text;
        char prefix;
    };
    // In the last three texts context k holds the letter and its index, such as "t24", so a
    // shifted value shows up. The null character marks the singer text, whose contexts are named
    // another way.
    const Case cases[] = {{kSingerLabelTemplate, golden::kSingerLabelWithNamedContexts, '\0'},
                          {kSecondSingerLabelTemplate, golden::kSecondSingerLabelText, 's'},
                          {kTalkerLabelTemplate, golden::kTalkerLabelText, 't'},
                          {kJapaneseTalkerLabelTemplate, golden::kJapaneseTalkerLabelText, 'j'}};
    for (const Case& c : cases) {
        LabelAnalyzer analyzer(c.format);
        FixedLengthStringList contexts;
        ASSERT_TRUE(analyzer.Analyze(c.text, contexts)) << c.format;
        ASSERT_EQ(contexts.GetCount(), ContextCountOf(c.format));
        if (c.prefix != '\0') {
            for (uint64_t k = 0; k < contexts.GetCount(); ++k) {
                // std::to_string makes the sum a std::string, so the char goes in front as a
                // letter and the comparison is by content, not by pointer.
                EXPECT_EQ(contexts.Get(k), c.prefix + std::to_string(k));
            }
        }
        EXPECT_EQ(MakeLabelText(c.format, contexts), c.text);
    }
}

TEST(LabelAnalyzer, ManyWildcardsDoNotBacktrackWithoutEnd) {
    // Every "*-" could stand for any of the format's many "-" places; the
    // closing "?" never fits, so every choice is a failure.
    std::string pattern;
    // Forty "*-" and then "a^b" make a pattern of 83 characters. There is no time limit here: a
    // search that tried the combinations one after another would show as a test that doesn't end.
    for (int i = 0; i < 40; ++i) pattern += "*-";
    pattern += "a^b";
    bool fits = true;
    Analyzed(kSingerLabelTemplate, pattern, &fits);
    EXPECT_FALSE(fits);
}

TEST(LabelContextExtractor, FindsContextsOfTheSingerFormat) {
    struct Case {
        const char* before;
        const char* after;
        int64_t index;
    };
    // One delimiter isn't enough to name a place: "@" stands before both context 24 and context
    // 117, and what follows decides. Empty text stands for the open side of the first and the last
    // context.
    const Case cases[] = {
        {"", "@", 0},       // phoneme kind
        {"@", "|", 24},     // syllable language
        {"|", "/C:", 25},   // syllable text
        {"-", "+", 3},      // current phoneme
        {"/J:", "~", 115},  // first song context
        {"@", "", 117},     // last context
        {"/E:", "]", 40},   // current note pitch
        {"~", "+", 96},     // pitch from the previous note
    };
    LabelAnalyzer analyzer(kSingerLabelTemplate);
    FixedLengthStringList contexts;
    ASSERT_TRUE(analyzer.Analyze(golden::kSingerLabelWithNamedContexts, contexts));
    // Runs parallel to cases, so a new row needs a name at the same position. Names count up with
    // the index: e1 is at 40, so e57 is at 40 + 56 = 96.
    const char* names[] = {"p1", "b4", "b5", "p4", "j1", "j3", "e1", "e57"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        LabelContextExtractor extractor(analyzer, c.before, c.after);
        EXPECT_TRUE(extractor.IsValid()) << c.before << " " << c.after;
        EXPECT_EQ(extractor.GetIndex(), c.index) << c.before << " " << c.after;
        EXPECT_STREQ(extractor.Extract(contexts), names[i]);
    }
}

TEST(LabelContextExtractor, FindsContextsOfTheOtherFormats) {
    struct Probe {
        const char* before;
        const char* after;
        int64_t index;
    };
    struct Case {
        const char* format;
        const char* text;
        char prefix;
        std::vector<Probe> probes;
    };
    // The index also gives the expected text: the place between "=" and "/PP1:" is 4 and must hold
    // "t4".
    const Case cases[] = {
        {kSecondSingerLabelTemplate,
         golden::kSecondSingerLabelText,
         's',
         {{"", "^", 0}, {"/B:", "-", 10}, {"/D:", "_", 29}, {"/J:", "+", 50}, {"-", "", 52}}},
        {kTalkerLabelTemplate,
         golden::kTalkerLabelText,
         't',
         {{"=", "/PP1:", 4}, {"/PC1:", "/PC2:", 8}, {"/SP7:ja_JP:", "/SC1:", 24}, {"/RC5:", "", 143}}},
        {kJapaneseTalkerLabelTemplate,
         golden::kJapaneseTalkerLabelText,
         'j',
         {{"-", "+", 2}, {"/E:", "_", 17}, {"/J:", "_", 45}, {"/K:", "+", 47}}},
    };
    for (const Case& c : cases) {
        LabelAnalyzer analyzer(c.format);
        FixedLengthStringList contexts;
        ASSERT_TRUE(analyzer.Analyze(c.text, contexts)) << c.prefix;
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(std::string(probe.before) + " x " + probe.after);
            LabelContextExtractor extractor(analyzer, probe.before, probe.after);
            EXPECT_TRUE(extractor.IsValid());
            EXPECT_EQ(extractor.GetIndex(), probe.index);
            EXPECT_EQ(extractor.Extract(contexts), c.prefix + std::to_string(probe.index));
        }
    }
}

TEST(LabelContextExtractor, InvalidWithoutThePlaceAndThenExtractsNothing) {
    LabelAnalyzer analyzer(kSingerLabelTemplate);
    FixedLengthStringList contexts;
    ASSERT_TRUE(analyzer.Analyze(golden::kSingerLabelOfKa, contexts));
    // Both pieces must surround the same context: "/J:" is in the format, but "/A:" doesn't follow
    // its context. Two empty texts fail as well, because the first context has "@" after it and
    // the last has "@" before it.
    for (const auto& [before, after] :
         std::vector<std::pair<std::string, std::string>>{{"/Q:", "@"}, {"^", "/Q:"}, {"/J:", "/A:"}, {"", ""}}) {
        LabelContextExtractor extractor(analyzer, before, after);
        EXPECT_FALSE(extractor.IsValid()) << before << " " << after;
        EXPECT_STREQ(extractor.Extract(contexts), "");
    }
    LabelContextExtractor unset;
    EXPECT_FALSE(unset.IsValid());
    EXPECT_STREQ(unset.Extract(contexts), "");
}

TEST(LabelContextExtractor, ShortListsGiveEmptyText) {
    LabelAnalyzer analyzer(kSingerLabelTemplate);
    LabelContextExtractor extractor(analyzer, "/J:", "~");
    // The place found is index 115 and this list ends at index 0, so the result is empty text
    // instead of a read past the end.
    FixedLengthStringList shortList;
    shortList.Add("p1");
    EXPECT_STREQ(extractor.Extract(shortList), "");
    extractor.Reset();
    EXPECT_FALSE(extractor.IsValid());
}

// Non-empty text makes its index the found one. Empty text clears it only when it arrives for that
// same index, so the write to 2 leaves 3 in place and the last write ends it.
TEST(LabelContextExtractor, EmptyTextAtTheFoundIndexForgetsIt) {
    LabelContextExtractor extractor;
    extractor.Set(3, "x");
    EXPECT_EQ(extractor.GetIndex(), 3);
    extractor.Set(2, "");
    EXPECT_EQ(extractor.GetIndex(), 3);
    extractor.Set(3, "");
    EXPECT_FALSE(extractor.IsValid());
}
