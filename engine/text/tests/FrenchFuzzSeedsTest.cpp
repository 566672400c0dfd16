/*
 * Compares the stored fuzz seeds with what the test writers produce now. A change to a stored
 * form, the French sources or a writer shows up here until the seed files match again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/text/tests/FrenchAnalyzerForms.h"
#include "engine/text/tests/FrenchPackageForms.h"

// The seed corpora of the French fuzz targets hold forms made by the test
// writers.

using namespace nwsinger2::testing;

TEST(FrenchFuzzSeeds, CorporaHoldWhatTheWritersProduce) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/text/fuzz/corpus/";
    ExpectSeedFile(folder + "FrenchUnknownWordAnalyzerFuzz/spelling", LetterToSoundForm(SpellingLattice()));
    // One arc reads the letter a and writes three phonemes in two syllables, the smallest network
    // that still has both separators in its output.
    ExpectSeedFile(folder + "FrenchUnknownWordAnalyzerFuzz/one-word", LetterToSoundForm("0 1 0x61 a,b|c\n1\n"));
}

namespace {

// Copies by length, so a zero byte inside the text is kept.
std::vector<uint8_t> FrenchTextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

TEST(FrenchFuzzSeeds, AnalyserCorpusHoldsThePackageAndLyrics) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/text/fuzz/corpus/FrenchTextAnalyzerFuzz/";
    ExpectSeedFile(folder + "compiled-dictionary", WithSelector(0, FrenchCompiledDictionaryForm(FrenchSources())));
    ExpectSeedFile(folder + "lyric", WithSelector(1, FrenchTextBytes("Les amis sont ici, l\xe2\x80\x99"
                                                               "amour! "
                                                               "\xc3\x89t\xc3\xa9 \xc3\xa0 Paris... "
                                                               "\xc2\xab(bonjour)\xc2\xbb papillon")));
    // A zero byte divides the lyric from its phonemes. It is added as a character, because a
    // string made from one literal would end there.
    ExpectSeedFile(folder + "sung", WithSelector(2, FrenchTextBytes(std::string("les amis, nos amis") + '\0' +
                                                              "sil l e z pau a m i n o z a m i sil")));
    ExpectSeedFile(folder + "user-dictionary",
                   WithSelector(3, FrenchTextBytes(";;; mots\nzozo [z,o|z,o] SYLLABLE=2|4,LIAISON=true\n")));
}
