#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/text/tests/FrenchAnalyzerForms.h"

// The seed corpora of the French fuzz targets hold forms made by the test
// writers.

using namespace nwsinger2::testing;

TEST(FrenchFuzzSeeds, CorporaHoldWhatTheWritersProduce) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/text/fuzz/corpus/";
    ExpectSeedFile(folder + "FrenchUnknownWordAnalyzerFuzz/spelling", LetterToSoundForm(SpellingLattice()));
    ExpectSeedFile(folder + "FrenchUnknownWordAnalyzerFuzz/one-word", LetterToSoundForm("0 1 0x61 a,b|c\n1\n"));
}
