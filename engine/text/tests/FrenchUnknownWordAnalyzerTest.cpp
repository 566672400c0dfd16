/*
 * Tests the analyser that derives syllables and phonemes for a word from its letters by running
 * them through a letter-to-sound network. Each network is written as lattice text, turned into its
 * stored form and read back through a stream. Analyze or Decode then fills a word, which Describe
 * flattens into one string for comparison. The cases cover both the search through the network and
 * the parsing of the text it puts out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/FrenchUnknownWordAnalyzer.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/FrenchAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

void Load(FrenchUnknownWordAnalyzer& analyzer, const std::string& lattice) {
    MemoryStream stream;
    FillStream(stream, LetterToSoundForm(lattice));
    analyzer.FromStream(stream);
}

// Syllables as "|"-separated lists of "name/type" joined by ",".
std::string Describe(const StructuredText::Word& word) {
    std::string out;
    for (size_t s = 0; s < word.GetSyllables().size(); ++s) {
        // Bars go between syllables whether or not they hold phonemes, so an empty middle syllable
        // shows as "||". A word without syllables and a word with one empty syllable both give an
        // empty string.
        if (s > 0) out += "|";
        const auto& phonemes = word.GetSyllables()[s].phonemes;
        for (size_t p = 0; p < phonemes.size(); ++p) {
            if (p > 0) out += ",";
            out += phonemes[p].name + "/" + phonemes[p].type;
        }
    }
    return out;
}

// A network reading "m" and writing the output one byte per arc.
std::string OutputChain(const std::string& output) {
    static const char* const kHex = "0123456789abcdef";
    std::string lattice;
    for (size_t i = 0; i < output.size(); ++i) {
        // The unsigned cast keeps bytes from 0x80 upwards from turning into negative indexes into
        // kHex.
        const auto byte = static_cast<unsigned char>(output[i]);
        // Only the first arc consumes the letter "m" (0x6d); the others read <eps>, so one input
        // letter drives the whole chain. For "a," the lines are "0 1 0x6d 0x61", "1 2 <eps> 0x2c"
        // and the final state "2".
        lattice += std::to_string(i) + " " + std::to_string(i + 1) + (i == 0 ? " 0x6d 0x" : " <eps> 0x") +
                   kHex[byte / 16] + kHex[byte % 16] + "\n";
    }
    return lattice + std::to_string(output.size()) + "\n";
}

StringConverter MakeUnknownWordLowerCase() {
    StringConverter lower;
    EXPECT_TRUE(lower.Load("A:a;B:b;C:c"));
    return lower;
}

}  // namespace

TEST(FrenchUnknownWordAnalyzer, SpellsWordsThroughTheNetwork) {
    FrenchUnknownWordAnalyzer analyzer;
    Load(analyzer, SpellingLattice());
    const StringConverter lower = MakeUnknownWordLowerCase();
    const struct {
        const char* text;
        bool liaison;
        bool ok;
        const char* expected;
        const char* why;
    } cases[] = {
        {"abc", false, true, "a/xx,b/xx,c/xx", "one phoneme per letter"},
        {"ABc", false, true, "a/xx,b/xx,c/xx", "the text is lower-cased first"},
        {"ab", true, true, "a/xx,b/xx|z/xx", "the liaison marker is decoded after the word"},
        {"aqb", false, false, "", "a byte without a symbol fails"},
        {"ax", false, false, "", "a path that reaches no final state fails"},
        {"", false, false, "", "an empty text fails"},
    };
    // The analyser is shared by the rows but each row gets a fresh word, so a failing row must
    // leave its word without phonemes to match the empty expectation.
    for (const auto& c : cases) {
        StructuredText::Word word(nullptr, c.text, false, false);
        EXPECT_EQ(analyzer.Analyze(c.text, lower, c.liaison, FrenchUnknownWordAnalyzer::kDefaultBandWidth, word), c.ok)
            << c.why;
        EXPECT_EQ(Describe(word), c.expected) << c.why;
    }
}

TEST(FrenchUnknownWordAnalyzer, ReadsSyllablesAndPhonemesFromTheOutput) {
    const struct {
        const char* output;
        bool ok;
        const char* expected;
        const char* why;
    } cases[] = {
        {"a,b|c", true, "a/xx,b/xx|c/xx", "two syllables"},
        {"a||b", true, "a/xx||b/xx", "an empty field is a syllable without phonemes"},
        {"a,,b", false, "old/c", "an empty phoneme fails and keeps the word"},
        {"a|", true, "old/c|a/xx", "a trailing bar adds nothing; syllables are appended"},
        {" a , b ", true, "old/c|a/xx,b/xx", "names are trimmed"},
        {"a,", false, "old/c", "a trailing comma is an empty phoneme"},
    };
    for (const auto& c : cases) {
        FrenchUnknownWordAnalyzer analyzer;
        Load(analyzer, OutputChain(c.output));
        StructuredText::Word word(nullptr, "m", false, false);
        // The expected text also sets up the row: rfind at position 0 is a starts-with test, and a
        // match gives the word an earlier syllable old/c. Output "a|" then appends to it, giving
        // "old/c|a/xx", while "a,,b" fails and adds nothing, although "a" was readable before the
        // empty phoneme.
        if (std::string(c.expected).rfind("old", 0) == 0) {
            word.GetSyllables().emplace_back();
            word.GetSyllables().back().AddPhoneme({"old", "c"});
        }
        // Decode is called directly, so neither lower-casing nor the liaison marker plays a part
        // in these rows.
        EXPECT_EQ(analyzer.Decode("m", 10, word), c.ok) << c.why;
        EXPECT_EQ(Describe(word), c.expected) << c.why;
    }
}

TEST(FrenchUnknownWordAnalyzer, StoredFormRoundTripsAndTruncationLeavesItEmpty) {
    const std::vector<uint8_t> form = LetterToSoundForm(SpellingLattice());
    FrenchUnknownWordAnalyzer analyzer;
    MemoryStream stream;
    FillStream(stream, form);
    analyzer.FromStream(stream);
    EXPECT_EQ(FormOf(analyzer), form);

    const StringConverter lower = MakeUnknownWordLowerCase();
    std::vector<uint8_t> truncated(form.begin(), form.end() - 3);
    FillStream(stream, truncated);
    // The analyser still holds the complete network read above, so this also checks that a failed
    // read discards the old contents. "ab" can be spelled with that network, and its refusal below
    // shows the network is gone.
    EXPECT_THROW(analyzer.FromStream(stream), StreamException);
    StructuredText::Word word(nullptr, "ab", false, false);
    EXPECT_FALSE(analyzer.Analyze("ab", lower, false, FrenchUnknownWordAnalyzer::kDefaultBandWidth, word));
}
