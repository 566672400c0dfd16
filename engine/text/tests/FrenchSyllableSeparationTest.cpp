/*
 * Checks how FrenchTextAnalyzer divides a single word into syllables. A test package is built and
 * loaded, then Separate fills a vector of counts that mark where syllables end. A usable SYLLABLE
 * value in a dictionary entry decides the result; otherwise the CRF does, and some malformed
 * values make the call fail instead. The first test tries such values through a user dictionary,
 * the second uses the words of the package itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/FrenchTextAnalyzer.h"
#include "engine/text/tests/FrenchPackageForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

using CharacterCounts = std::vector<uint64_t>;

// The test package with one user word per "SYLLABLE" value to try.
struct SeparationFixture {
    FrenchPackage package;
    FrenchTextAnalyzer analyzer;

    // The options are filled in a lambda because the package has to be complete in the initialiser
    // list. A failed load throws, since the fatal assertions of GoogleTest cannot be used in a
    // constructor.
    explicit SeparationFixture(const std::string& userWords)
        : package([&] {
              FrenchPackageOptions options;
              options.withUserDictionary = true;
              options.userDictionary = userWords;
              return options;
          }()) {
        if (!analyzer.Load(package.dictionary)) throw std::runtime_error("the package does not load");
    }
};

}  // namespace

TEST(FrenchSyllableSeparation, DictionaryEntriesMarkCharacterEnds) {
    // The values are character positions counted from 1: 2|5 for abcde marks the bytes at index 1
    // and 4. The first letters differ to keep the spellings apart; mbcde is repeated on purpose to
    // get two candidates.
    SeparationFixture fixture(
        "abcde [a] SYLLABLE=2|5\n"
        "bbcde [a] SYLLABLE=2|2|5\n"
        "cbcde [a] SYLLABLE=2\n"
        "dbcde [a] SYLLABLE=7\n"
        "ebcde [a] SYLLABLE=3|2\n"
        "fbcde [a] SYLLABLE=0|2\n"
        "gbcde [a] SYLLABLE=-1\n"
        "hbcde [a] SYLLABLE=x\n"
        "ibcde [a] SYLLABLE=-\n"
        "jbcde [a] SYLLABLE=99999999999\n"
        "kbcde [a] SYLLABLE=2||5\n"
        "lbcde [a] SYLLABLE=2|5|\n"
        "mbcde [a]\n"
        "mbcde [b] SYLLABLE=1|5\n"
        "\xc3\xa9t\xc3\xa9s [a] SYLLABLE=2|4\n");
    FrenchTextAnalyzer& analyzer = fixture.analyzer;
    struct Case {
        const char* word;
        bool fromDictionary;
        CharacterCounts counts;
        const char* why;
    } cases[] = {
        {"abcde", true, {0, 1, 0, 0, 1}, "2|5"},
        {"bbcde", true, {0, 2, 0, 0, 1}, "a repeated end counts twice"},
        {"cbcde", true, {0, 1, 0, 0, 1}, "the last character always ends a syllable"},
        {"lbcde", true, {0, 1, 0, 0, 1}, "a closing | adds no field"},
        {"mbcde", true, {1, 0, 0, 0, 1}, "the first candidate with an entry is used"},
        {"\xc3\xa9t\xc3\xa9s", true, {0, 0, 1, 0, 0, 1}, "characters, not bytes, are counted"},
        {"dbcde", false, {}, "an end past the word"},
        {"ebcde", false, {}, "ends out of order"},
        {"fbcde", false, {}, "an end of 0"},
        {"gbcde", false, {}, "a negative end"},
        {"hbcde", false, {}, "not a number"},
        {"kbcde", false, {}, "an empty field"},
    };
    for (const Case& c : cases) {
        CharacterCounts counts;
        ASSERT_TRUE(analyzer.Separate(c.word, counts)) << c.why;
        if (c.fromDictionary) {
            EXPECT_EQ(counts, c.counts) << c.why;
        } else {
            // The expected counts come from the CRF itself, so this checks which source was used
            // and not how good its division is.
            CharacterCounts crf;
            ASSERT_TRUE(analyzer.GetSyllableBoundaries(c.word, crf));
            EXPECT_EQ(counts, crf) << c.why << ": the CRF decides";
        }
    }
    CharacterCounts counts;
    EXPECT_FALSE(analyzer.Separate("ibcde", counts)) << "a lone - throws inside and fails the word";
    EXPECT_FALSE(analyzer.Separate("jbcde", counts)) << "an end beyond 32 bits throws inside";
}

TEST(FrenchSyllableSeparation, PackageWordsCapitalsReplacementsAndTheCrf) {
    FrenchPackage package;
    FrenchTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(package.dictionary));
    // The counts refer to the word as it was passed in, not to the form that was looked up. In
    // aujourd’hui the apostrophe fills bytes 7 to 9, so the last end is at index 12, although the
    // replaced form has just 11 bytes.
    struct Case {
        const char* word;
        CharacterCounts counts;
        const char* why;
    } cases[] = {
        {"bonjour", {0, 0, 1, 0, 0, 0, 1}, "bon|jour from the dictionary"},
        {"\xc3\x89t\xc3\xa9", {0, 1, 0, 0, 1}, "\xc3\x89t\xc3\xa9 is found lower-cased"},
        {"Paris", {0, 1, 0, 0, 1}, "a capitalised entry is found as written"},
        {"aujourd\xe2\x80\x99hui",
         {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},
         "a three-byte apostrophe replaced by one byte keeps the boundaries around it"},
        {"papillon", {0, 1, 0, 0, 1, 0, 0, 1}, "an unknown word goes to the CRF: pa|pil|lon"},
        {"chapitre", {0, 0, 1, 0, 1, 0, 0, 1}, "ch and tr stay together: cha|pi|tre"},
        {"x", {1}, "one letter"},
    };
    for (const Case& c : cases) {
        CharacterCounts counts;
        ASSERT_TRUE(analyzer.Separate(c.word, counts)) << c.why;
        EXPECT_EQ(counts, c.counts) << c.why;
    }
    CharacterCounts counts;
    EXPECT_FALSE(analyzer.Separate("", counts));
    EXPECT_FALSE(analyzer.Separate("ab\xc3", counts)) << "a character cut short";
}
