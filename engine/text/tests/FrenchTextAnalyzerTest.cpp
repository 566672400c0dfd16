/*
 * Checks how the French analyser loads a dictionary package and what it answers afterwards. Most
 * tests build an in-memory FrenchPackage, give its dictionary to Load, and then look at the result
 * or at answers such as syllable boundaries. Options bent away from the defaults produce the
 * packages that must be refused. Loading has to come first, since a cleared analyser no longer
 * separates words or replaces characters.
 */
#include "engine/text/FrenchTextAnalyzer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/tests/FrenchPackageForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

using Settings = std::map<std::string, std::string>;

FrenchPackageOptions WithSettings(const Settings& settings) {
    FrenchPackageOptions options;
    options.settings = settings;
    return options;
}

// Uses a new package and analyser on each call, so one case cannot lean on an earlier load. The
// package is declared first and is therefore destroyed after the analyser that was loaded from it.
bool Loads(const FrenchPackageOptions& options) {
    FrenchPackage package(options);
    FrenchTextAnalyzer analyzer;
    return analyzer.Load(package.dictionary);
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty vector, so
// it shows up as a mismatch in the comparison and not as an error here.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FrenchTestPackage, TheBuiltPackageIsTheSourcesCompiled) {
    const std::string folder = std::string(CANTELO_FRENCH_PACKAGE_DIR) + "/fr_FR";
    EXPECT_EQ(FileBytes(folder + "/dict.bin"), FrenchCompiledDictionaryForm(FrenchSources()));
    EXPECT_EQ(FileBytes(folder + "/ssep.bin"), FrenchSyllableModelForm(FrenchSources()));
}

// The default package loading is the baseline: once that holds, a refused row can only be due to
// the version or setting which that row changes.
TEST(FrenchTextAnalyzer, LoadsThePackageAndRefusesBadVersionsAndLists) {
    EXPECT_TRUE(Loads({}));
    struct Case {
        uint16_t major;
        uint16_t minor;
        Settings settings;
        bool loads;
        const char* why;
    } cases[] = {
        {2, 0, {}, false, "major version 2"},
        {1, 1, {}, false, "minor version 1"},
        {0, 0, {}, false, "major version 0"},
        {1, 0, {{"MULTIBYTE_CHARS", ""}}, false, "empty multibyte list"},
        {1, 0, {{"MULTIBYTE_CHARS", " , "}}, true, "blank multibyte entries are entries (that match nothing)"},
        {1, 0, {{"MULTIBYTE_CHARS", FrenchPackageOptions::kErased}}, false, "no multibyte list"},
        {1, 0, {{"MULTIBYTE_CHARS", "\xc3\xa9"}}, true, "one multibyte letter"},
        {1, 0, {{"ELISIONS", "l"}}, false, "elision without a phoneme"},
        {1, 0, {{"ELISIONS", "l:l:x"}}, false, "elision of three fields"},
        {1, 0, {{"ELISIONS", "l:l"}}, true, "one elision"},
        {1, 0, {{"VOWELS", ""}}, false, "no vowels"},
        {1, 0, {{"SEMIVOWELS", FrenchPackageOptions::kErased}}, false, "no semivowels"},
        {1, 0, {{"LOWER_RULES", "A:a:x"}}, false, "lower-casing rule of three fields"},
        {1, 0, {{"NORMALIZATION_RULES", "a"}}, false, "replacement without a target"},
        {1, 0, {{"NORMALIZATION_RULES", FrenchPackageOptions::kErased}}, false, "no replacements"},
    };
    for (const Case& c : cases) {
        FrenchPackageOptions options = WithSettings(c.settings);
        options.major = c.major;
        options.minor = c.minor;
        EXPECT_EQ(Loads(options), c.loads) << c.why;
    }
}

// Load reports trouble in two ways, and a caller must expect both: false for an absent or cut
// compiled dictionary, an exception when the syllable model is absent.
TEST(FrenchTextAnalyzer, MissingOrCutDataFailsOrThrows) {
    FrenchTextAnalyzer analyzer;
    StreamDictionary empty;
    EXPECT_FALSE(analyzer.Load(empty)) << "no compiled dictionary";

    FrenchPackage cut;
    // The ready-made contents are dropped so that only the two files added below are offered. The
    // syllable model goes in whole, which leaves the halved dictionary as the cause of the
    // failure.
    cut.files.clear();
    cut.streams.clear();
    cut.dictionary = StreamDictionary();
    std::vector<uint8_t> dictionary = FrenchCompiledDictionaryForm(FrenchSources());
    dictionary.resize(dictionary.size() / 2);
    cut.Add("/dict.bin", dictionary);
    cut.Add("/ssep.bin", FrenchSyllableModelForm(FrenchSources()));
    EXPECT_FALSE(analyzer.Load(cut.dictionary)) << "a compiled dictionary cut short";

    FrenchPackageOptions noModel;
    noModel.withSyllableModel = false;
    FrenchPackage withoutModel(noModel);
    EXPECT_THROW(analyzer.Load(withoutModel.dictionary), std::exception) << "no syllable model";

    // A failed load is followed by a good one on the same analyser.
    FrenchPackage good;
    EXPECT_TRUE(analyzer.Load(good.dictionary));
}

TEST(FrenchTextAnalyzer, UserDictionaryIsOptionalButMustParse) {
    FrenchPackageOptions options;
    options.withUserDictionary = true;
    options.userDictionary = ";;; mots\nzozo [z,o|z,o] SYLLABLE=2|4\n";
    FrenchPackage package(options);
    FrenchTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(package.dictionary));
    std::vector<uint64_t> boundaries;
    ASSERT_TRUE(analyzer.Separate("zozo", boundaries));
    // One value per letter, with 1 on the last letter of a syllable: SYLLABLE=2|4 ends syllables
    // after letters 2 and 4, so indexes 1 and 3 are set.
    EXPECT_EQ(boundaries, (std::vector<uint64_t>{0, 1, 0, 1}));

    options.userDictionary = "zozo z,o\n";
    EXPECT_FALSE(Loads(options)) << "an entry without brackets";
}

TEST(FrenchTextAnalyzer, InterfaceAnswers) {
    FrenchPackage package;
    FrenchTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(package.dictionary));
    EXPECT_EQ(analyzer.GetLanguage(), 6);
    EXPECT_EQ(analyzer.NormalizeText("les amis"), "les amis");
    // The literal is split because a hex escape swallows every hex digit that follows it, and the
    // "a" of "ami" is one. The curly apostrophe must come out as a plain one.
    EXPECT_EQ(analyzer.NormalizeText("l\xe2\x80\x99"
                                     "ami"),
              "l'ami");
    // 0xc3 opens a two-byte UTF-8 sequence.
    EXPECT_EQ(analyzer.GetCharRange().GetCharLength(0xc3), 2u);
    EXPECT_FALSE(analyzer.GetMultibyteChars().empty());
    EXPECT_EQ(analyzer.GetConfiguration().Get("SEMIVOWELS"), "j,w,uy");

    Configuration any;
    any.Set("ENGLISH_FLAPPING", "maybe");
    EXPECT_TRUE(analyzer.SetConfiguration(any));
    EXPECT_TRUE(analyzer.SetConfiguration(Configuration()));
}

TEST(FrenchTextAnalyzer, ClearEmptiesEverything) {
    FrenchPackage package;
    FrenchTextAnalyzer analyzer;
    ASSERT_TRUE(analyzer.Load(package.dictionary));
    analyzer.Clear();
    EXPECT_TRUE(analyzer.GetConfiguration().GetEntries().empty());
    EXPECT_TRUE(analyzer.GetMultibyteChars().empty());
    std::vector<uint64_t> boundaries;
    EXPECT_FALSE(analyzer.Separate("bonjour", boundaries));
    // With the replacement rules gone the curly apostrophe comes back unchanged, where a loaded
    // analyser turns it into a plain one.
    EXPECT_EQ(analyzer.NormalizeText("l\xe2\x80\x99"), "l\xe2\x80\x99");
}
