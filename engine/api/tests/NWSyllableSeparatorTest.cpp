/*
 * Splits English and French words into syllables through the public separator and checks the codes
 * for bad settings, missing data and wrong call order. The language data is built in memory and
 * handed over as named blocks. Initialize has to succeed before Separate gives anything, and the
 * tests reuse one separator across good and bad calls to see that nothing of an earlier set-up
 * remains. The cutting of a text at given boundaries is tested on its own, without any language
 * data.
 */
#include "engine/api/NWSyllableSeparator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/NWSyllableSeparatorImpl.h"
#include "engine/text/tests/EnglishPackageForms.h"
#include "engine/text/tests/FrenchPackageForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// The test package's files as caller-owned blocks named as the package
// names them.
struct Blocks {
    // The blocks point into these buffers, so this object must live as long as they are in use. A
    // copy's blocks would still point into the buffers of the object it was copied from.
    std::vector<std::vector<uint8_t>> files;
    std::vector<LanguageDataBlock> blocks;

    // The language only changes the names of the blocks; their content is the same for each.
    explicit Blocks(const char* language = "en_US", bool withSyllableModel = true) {
        const std::string prefix = language;
        files.push_back(CompiledDictionaryForm());
        files.push_back(CrfModelWriter::Write(PackageTobiModel()));
        std::vector<std::string> names = {prefix + "/dict.bin", prefix + "/tobi.bin"};
        if (withSyllableModel) {
            files.push_back(CrfModelWriter::Write(PackageSyllableModel()));
            names.push_back(prefix + "/ssep.bin");
        }
        for (size_t k = 0; k < files.size(); ++k) blocks.push_back({files[k].size(), files[k].data(), names[k]});
    }
};

// The brackets make an empty syllable visible, as "[]".
std::string JoinedSyllables(const std::vector<std::string>& syllables) {
    std::string out;
    for (const std::string& syllable : syllables) out += "[" + syllable + "]";
    return out;
}

}  // namespace

TEST(NWSyllableSeparator, ResultCodesBeforeAndAfterInitialize) {
    NWSyllableSeparator separator;
    std::vector<std::string> syllables = {"left over"};
    // Even a refused call clears the caller's list.
    EXPECT_EQ(separator.Separate("hello", syllables), 6);
    EXPECT_TRUE(syllables.empty());

    const Blocks english;
    struct Case {
        const char* language;
        const char* config;
        int result;
    } cases[] = {
        {"e", nullptr, 0},     {"en_US", "ENGLISH_FLAPPING=false\n", 0}, {"ja_JP", nullptr, 5},
        {"zz", nullptr, 5},    {"en_US", "ENGLISH_FLAPPING=off\n", 2},   {"en_US", "=no key\n", 2},
        {"en_AU", nullptr, 2},  // the blocks are US English ones
    };
    for (const Case& c : cases) {
        const std::string config = c.config != nullptr ? c.config : "";
        EXPECT_EQ(separator.Initialize(c.language, english.blocks, c.config != nullptr ? config.data() : nullptr,
                                       config.size()),
                  c.result)
            << c.language;
        // Follows each Initialize on the same separator. The third case fails right after two that
        // worked, so the 6 shows that the earlier analyser was dropped and not kept in use.
        const int separated = separator.Separate("hello", syllables);
        if (c.result == 0) {
            EXPECT_EQ(separated, 0) << c.language;
            EXPECT_EQ(JoinedSyllables(syllables), "[he][llo]") << c.language;
        } else {
            EXPECT_EQ(separated, 6) << c.language << ": a failed Initialize leaves no analyser";
            EXPECT_TRUE(syllables.empty());
        }
    }
    // The same data under en_AU names is accepted, where the en_US names gave 2 above.
    const Blocks australian("en_AU");
    EXPECT_EQ(separator.Initialize("en_AU", australian.blocks, nullptr, 0), 0);
    EXPECT_EQ(separator.Separate("banana", syllables), 0);
    EXPECT_EQ(JoinedSyllables(syllables), "[ba][na][na]");
    // 5 is for an empty text given to a ready separator; 6 is for one that isn't ready.
    EXPECT_EQ(separator.Separate("", syllables), 5);
    EXPECT_TRUE(syllables.empty());
}

TEST(NWSyllableSeparator, FrenchWordsFromTheDictionaryOrTheCrf) {
    const FrenchPackage french;
    NWSyllableSeparator separator;
    EXPECT_EQ(separator.Initialize("fr_FR", Blocks().blocks, nullptr, 0), 2) << "English data only";
    // This value gives 0 for French, while English refused "off" for the same key with 2. A line
    // without a key, tried at the end, is refused for both.
    const std::string config = "ENGLISH_FLAPPING=maybe\n";
    for (const char* language : {"fr_FR", "f"}) {
        ASSERT_EQ(separator.Initialize(language, french.Blocks(), config.data(), config.size()), 0)
            << language << ": French takes any configuration";
        // The syllables are pieces of the caller's own text, so the capital accented letter and
        // the curly apostrophe come back unchanged.
        struct Case {
            const char* text;
            const char* syllables;
        } cases[] = {
            {"bonjour", "[bon][jour]"},
            {"\xc3\xa9toiles", "[\xc3\xa9][toiles]"},
            {"\xc3\x89t\xc3\xa9", "[\xc3\x89][t\xc3\xa9]"},
            {"papillon", "[pa][pil][lon]"},
            {"aujourd\xe2\x80\x99hui", "[au][jour][d\xe2\x80\x99hui]"},
        };
        std::vector<std::string> syllables;
        for (const Case& c : cases) {
            EXPECT_EQ(separator.Separate(c.text, syllables), 0) << c.text;
            EXPECT_EQ(JoinedSyllables(syllables), c.syllables) << c.text;
        }
        EXPECT_EQ(separator.Separate("", syllables), 5);
    }
    const std::string badConfig = "=no key\n";
    EXPECT_EQ(separator.Initialize("fr_FR", french.Blocks(), badConfig.data(), badConfig.size()), 2);
}

// There is one count for each byte, telling how many boundaries follow it. In "abcde" with {0, 0,
// 1, 0, 2} the cut after c gives "abc", the first after e gives "de" and the second an empty
// syllable. Text after the last boundary is dropped, so {0, 1, 0, 0, 0} gives only "ab". A letter
// of two bytes carries its count on the second one, or the cut would split it.
TEST(NWSyllableSeparator, CutsTheTextAtTheBoundaryCounts) {
    struct Case {
        const char* text;
        std::vector<uint64_t> counts;
        const char* syllables;
    } cases[] = {
        {"abcde", {0, 0, 1, 0, 2}, "[abc][de][]"},
        {"abcde", {0, 1, 0, 0, 0}, "[ab]"},
        {"abcde", {0, 0, 0, 0, 0}, ""},
        {"caf\xc3\xa9s", {0, 1, 0, 0, 1, 1}, "[ca][f\xc3\xa9][s]"},
        {"caf\xc3\xa9", {0, 0, 0, 0, 2}, "[caf\xc3\xa9][]"},
        {"ab", {3, 1}, "[a][][][b]"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> syllables;
        NWSyllableSeparatorImpl::CutAtBoundaries(c.text, c.counts, syllables);
        EXPECT_EQ(JoinedSyllables(syllables), c.syllables) << c.text;
    }
}
