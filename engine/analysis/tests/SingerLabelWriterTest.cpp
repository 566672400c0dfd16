/*
 * Checks where the singer label writer stores each context and how the label templates turn stored
 * contexts into text. Set() takes a category letter and a number counted from 1, and places the
 * value in one flat list, category after category, which MakeLabelText() then puts into a format
 * in order. Contexts start as "xx", and refused calls must leave the list as it was. Further tests
 * cover the other formats, taking the list out of a writer, keeping repeated texts once, and the
 * independence of copied writers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/analysis/SingerLabelWriter.h"
#include "engine/analysis/tests/SingerLabelOfKa.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/tests/LabelTextGoldens.h"

using namespace nwsinger2;
namespace golden = nwsinger2::testing;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

struct Category {
    char letter;
    uint64_t size;
};

// The order matters as much as the sizes, since tests work out list positions from it. The sizes
// add up to 118. The categories before "e" hold 40 entries, so e60 is entry 40 + 59 = 99.
constexpr Category kCategories[] = {{'p', 16}, {'a', 5}, {'b', 5}, {'c', 5}, {'d', 9}, {'e', 60},
                                    {'f', 9},  {'g', 2}, {'h', 2}, {'i', 2}, {'j', 3}};

// Copies the texts into strings, so that a list taken before a call can still be compared after
// the writer has changed.
std::vector<std::string> ContextsOf(const ISingerLabelWriter& writer) {
    std::vector<std::string> texts;
    const FixedLengthStringList& contexts = writer.GetContexts();
    for (uint64_t i = 0; i < contexts.GetCount(); ++i) texts.emplace_back(contexts.Get(i));
    return texts;
}

}  // namespace

TEST(SingerLabelWriter, StartsWith118DefaultContexts) {
    SingerLabelWriter writer;
    const std::vector<std::string> contexts = ContextsOf(writer);
    ASSERT_EQ(contexts.size(), kSingerContextCount);
    for (const std::string& context : contexts) EXPECT_EQ(context, "xx");
}

TEST(SingerLabelWriter, EveryContextLandsAtItsPlaceInTheSingerFormat) {
    SingerLabelWriter writer;
    for (const Category& category : kCategories) {
        for (uint64_t number = 1; number <= category.size; ++number) {
            // Each context receives its own name as value, such as "e12", so two swapped places
            // show up in the finished label.
            writer.Set(category.letter, number, (category.letter + std::to_string(number)).c_str());
        }
    }
    EXPECT_EQ(MakeLabelText(kSingerLabelTemplate, writer.GetContexts()), golden::kSingerLabelWithNamedContexts);
}

TEST(SingerLabelWriter, WritesTheLabelOfASungSyllable) {
    SingerLabelWriter writer;
    golden::WriteSingerLabelOfKa(writer);
    EXPECT_EQ(MakeLabelText(kSingerLabelTemplate, writer.GetContexts()), golden::kSingerLabelOfKa);
}

TEST(SingerLabelWriter, LastCurrentNoteContextIsEntry99) {
    SingerLabelWriter writer;
    writer.Set('e', 60, "1");
    EXPECT_STREQ(writer.GetContexts().Get(99), "1");
    EXPECT_STREQ(writer.GetContexts().Get(98), "xx");
}

// An earlier value does not survive an empty one: the context goes back to "xx" and never appears
// as a gap in the label.
TEST(SingerLabelWriter, EmptyValueWritesTheDefault) {
    SingerLabelWriter writer;
    writer.Set('p', 1, "v");
    writer.Set('p', 1, "");
    EXPECT_STREQ(writer.GetContexts().Get(0), "xx");
}

TEST(SingerLabelWriter, SetNumberWritesDecimalText) {
    SingerLabelWriter writer;
    writer.SetNumber('j', 3, 0);
    // The largest 64-bit number has 20 digits and must fit into a context without being cut. e5 is
    // entry 40 + 4 = 44, and j3 is the last, 117.
    writer.SetNumber('e', 5, 18446744073709551615u);
    EXPECT_STREQ(writer.GetContexts().Get(117), "0");
    EXPECT_STREQ(writer.GetContexts().Get(44), "18446744073709551615");
}

TEST(SingerLabelWriter, RefusesBadCategoriesNumbersAndValuesWithoutChangingAnything) {
    enum class Kind { Range, Argument, Runtime };
    struct Case {
        const char* what;
        char category;
        uint64_t number;
        const char* value;
        Kind kind;
        const char* message;
    };
    // Some rows break two rules at once to fix the order of the checks: an unknown category with
    // number 0 reports the range, and one with a null value reports the value, so both are tested
    // before the category. The last value is 33 characters long.
    const Case cases[] = {
        {"number 0", 'p', 0, "1", Kind::Range, "SingerLabelWriter::Set() number is out of range"},
        {"number past the current note", 'e', 61, "1", Kind::Range, "SingerLabelWriter::Set() number is out of range"},
        {"number past the song", 'j', 4, "1", Kind::Range, "SingerLabelWriter::Set() number is out of range"},
        {"unknown category", 'k', 1, "1", Kind::Runtime, "GetCategoryIndex() unknown category"},
        {"upper-case category", 'E', 1, "1", Kind::Runtime, "GetCategoryIndex() unknown category"},
        {"zero category", '\0', 1, "1", Kind::Runtime, "GetCategoryIndex() unknown category"},
        {"number 0 before the category", 'k', 0, "1", Kind::Range, "SingerLabelWriter::Set() number is out of range"},
        {"null value", 'e', 1, nullptr, Kind::Argument, "SingerLabelWriter::Set() value is nullptr"},
        {"null value before the category", 'k', 1, nullptr, Kind::Argument,
         "SingerLabelWriter::Set() value is nullptr"},
        {"value wider than a context", 'e', 1, "123456789012345678901234567890123", Kind::Runtime,
         "Context size is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a fresh writer, so an entry changed by one refused call can't hide in the
        // next comparison.
        SingerLabelWriter writer;
        const std::vector<std::string> before = ContextsOf(writer);
        auto set = [&] { writer.Set(c.category, c.number, c.value); };
        switch (c.kind) {
            case Kind::Range: ExpectThrowWithText<std::range_error>(set, c.message); break;
            case Kind::Argument: ExpectThrowWithText<std::invalid_argument>(set, c.message); break;
            case Kind::Runtime: ExpectThrowWithText<std::runtime_error>(set, c.message); break;
        }
        EXPECT_EQ(ContextsOf(writer), before);
    }
}

TEST(LabelTemplates, FormatsHaveTheirContextCounts) {
    struct Case {
        const char* format;
        size_t contexts;
    };
    const Case cases[] = {{kSingerLabelTemplate, 118},
                          {kSecondSingerLabelTemplate, 53},
                          {kTalkerLabelTemplate, 144},
                          {kJapaneseTalkerLabelTemplate, 50}};
    for (const Case& c : cases) {
        // Each "*" in a format is the place of one context, so counting them gives the number that
        // a caller has to supply.
        const std::string format = c.format;
        EXPECT_EQ(static_cast<size_t>(std::count(format.begin(), format.end(), '*')), c.contexts) << format;
    }
}

TEST(LabelTemplates, LabelTypeNamesInStoredOrder) {
    // The comparison covers order as well as spelling, so inserting a name in the middle fails
    // here even if the others stay the same.
    const std::vector<std::string> names(kLabelTypeNames, kLabelTypeNames + kLabelTypeNameCount);
    EXPECT_EQ(names, (std::vector<std::string>{"SINGER", "SINGER2", "TALKER", "TALKER_ja_JP", "TALKER_ja_JP_old",
                                               "RAPPER", "NONE"}));
}

TEST(LabelTemplates, WritesTheOtherFormats) {
    struct Case {
        const char* format;
        char prefix;
        const char* expected;
    };
    const Case cases[] = {{kSecondSingerLabelTemplate, 's', golden::kSecondSingerLabelText},
                          {kTalkerLabelTemplate, 't', golden::kTalkerLabelText},
                          {kJapaneseTalkerLabelTemplate, 'j', golden::kJapaneseTalkerLabelText}};
    for (const Case& c : cases) {
        const std::string format = c.format;
        FixedLengthStringList contexts;
        const auto count = static_cast<uint64_t>(std::count(format.begin(), format.end(), '*'));
        // The values are numbered from 0 in list order, "s0", "s1" and so on, so the expected text
        // shows which context went to which place.
        for (uint64_t k = 0; k < count; ++k) contexts.Add((c.prefix + std::to_string(k)).c_str());
        EXPECT_EQ(MakeLabelText(c.format, contexts), c.expected);
    }
}

TEST(LabelTemplates, TooFewContextsAreRefused) {
    FixedLengthStringList contexts;
    contexts.Add("a");
    // The format has two places and the list one entry. The same list is enough for the single
    // place in the format below.
    ExpectThrowWithText<std::invalid_argument>([&] { MakeLabelText("*-*", contexts); },
                                               "MakeLabelText() Fewer contexts than the format has.");
    EXPECT_EQ(MakeLabelText("[*]", contexts), "[a]");
}

TEST(SingerLabelWriter, TakeContextsHandsOverTheWrittenListAndLeavesNone) {
    SingerLabelWriter writer;
    writer.Set('j', 3, "7");
    const FixedLengthStringList contexts = writer.TakeContexts();
    ASSERT_EQ(contexts.GetCount(), kSingerContextCount);
    EXPECT_STREQ(contexts.Get(117), "7");
    // The list is moved out, not copied, so the writer is left with no entries at all, not with
    // 118 defaults.
    EXPECT_EQ(writer.GetContexts().GetCount(), 0u);
}

TEST(SingerLabelWriter, RepeatedShortValuesAreKeptOnce) {
    SingerLabelWriter writer;
    const char* values[] = {"1", "0", "10"};
    uint64_t written = 0;
    for (const Category& category : kCategories) {
        for (uint64_t number = 1; number <= category.size; ++number) {
            // The categories are walked in stored order, so the running number equals the list
            // position and entry i holds values[i % 3].
            writer.Set(category.letter, number, values[written++ % 3]);
        }
    }
    const FixedLengthStringList& contexts = writer.GetContexts();
    for (uint64_t i = 0; i < kSingerContextCount; ++i) ASSERT_STREQ(contexts.Get(i), values[i % 3]) << i;
    // The empty text, the default "xx" that every context started from, "1", "0" and "10".
    EXPECT_EQ(contexts.GetTextBytes(), 1u + 3 + 2 + 2 + 3);
}

TEST(SingerLabelWriter, CopiedWritersKeepTheirValuesApartThroughRewrites) {
    // As the label maker writes: a note's writer copied for each syllable and
    // each phoneme, values repeated, rewritten and written back, checked
    // against plain strings.
    std::mt19937 random(5);
    const char* values[] = {"", "1", "0", "10", "xx", "a", "JPN", "4/4", "n", "longer value", "18446744073709551615"};
    SingerLabelWriter note;
    std::vector<std::string> noteExpected(kSingerContextCount, "xx");
    // Makes random writes to a writer and the same changes to a plain list of strings, which
    // serves as the model to compare with.
    const auto write = [&](SingerLabelWriter& writer, std::vector<std::string>& expected, int count) {
        for (int i = 0; i < count; ++i) {
            const Category& category = kCategories[random() % std::size(kCategories)];
            const uint64_t number = 1 + random() % category.size;
            const char* value = values[random() % std::size(values)];
            writer.Set(category.letter, number, value);
            // Finds the list position independently of the writer, by adding the sizes of the
            // categories in front. For b2 that is 1 + 16 + 5 = 22.
            uint64_t index = number - 1;
            for (const Category& before : kCategories) {
                if (before.letter == category.letter) break;
                index += before.size;
            }
            expected[index] = *value == '\0' ? "xx" : value;
        }
    };
    for (int round = 0; round < 200; ++round) {
        // The note's writer lives through all rounds and keeps gathering changes, while the
        // syllable and phoneme copies are made anew each time.
        write(note, noteExpected, 40);
        SingerLabelWriter syllable(note);
        std::vector<std::string> syllableExpected = noteExpected;
        write(syllable, syllableExpected, 15);
        SingerLabelWriter phoneme(syllable);
        std::vector<std::string> phonemeExpected = syllableExpected;
        write(phoneme, phonemeExpected, 16);
        // Checked only after both copies have been written to, so a text shared between writers
        // and changed through one of them would show up here.
        ASSERT_EQ(ContextsOf(note), noteExpected) << round;
        ASSERT_EQ(ContextsOf(syllable), syllableExpected) << round;
        FixedLengthStringList taken = phoneme.TakeContexts();
        // Packing must leave the texts and their order alone, so the entries are compared after
        // it. The list was taken out of the phoneme's writer and no longer depends on it.
        taken.Pack();
        for (uint64_t i = 0; i < kSingerContextCount; ++i) ASSERT_EQ(taken.Get(i), phonemeExpected[i]) << round;
    }
}
