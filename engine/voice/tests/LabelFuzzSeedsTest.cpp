/*
 * Builds valid inputs in memory and hands their bytes to ExpectSeedFile with the path of a corpus
 * file. MakeSeeds gets the bytes from stored forms of pools and trees and from fixture texts, and
 * the test joins target and name into the path. A change to a stored form or to a fixture text
 * therefore changes the expected files too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/HmmQuestionTable.h"
#include "engine/voice/HmmTree.h"
#include "engine/voice/HmmTreeRecord.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"
#include "engine/voice/tests/TinyVoice.h"

// The seed corpora of the label fuzz targets hold valid inputs made by the
// code itself.

using namespace nwsinger2;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::WithSelector;
using Bytes = std::vector<uint8_t>;
namespace fixtures = nwsinger2::testing;

namespace {

// The target is the folder below the corpus and the name is the file in it, so renaming either one
// moves the expected file.
struct Seed {
    std::string target;
    std::string name;
    Bytes bytes;
};

Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    const LabelAnalyzer analyzer(kSingerLabelTemplate);
    LabelPatternPool pool(analyzer);
    // The empty form has to be taken before the loop below fills the same pool.
    seeds.push_back({"LabelPatternPoolFuzz", "empty", FormOf(pool)});
    for (const char* pattern : {"*-a+*", "*^k-*", "v@*", "*", "*/E:D?]*", "*/J:3~4@1"}) pool.AddPattern(pattern);
    seeds.push_back({"LabelPatternPoolFuzz", "six-patterns", FormOf(pool)});

    // Selector 0 goes with the record as text, selector 1 with the stored form of a single tree.
    seeds.push_back({"HmmTreeRecordFuzz", "record", WithSelector(0, TextBytes(fixtures::kTreeRecord))});
    LabelPatternPool treePool(analyzer);
    HmmQuestionTable questions(treePool);
    std::vector<std::unique_ptr<HmmTree>> trees;
    MemoryStream record;
    fixtures::WriteText(record, fixtures::kTreeRecord);
    LoadHmmTreeRecord(record, questions, treePool, trees);
    // The record must yield at least two trees, since trees[0] and trees[1] are read by position.
    seeds.push_back({"HmmTreeRecordFuzz", "nodes", WithSelector(1, FormOf(*trees[0]))});
    seeds.push_back({"HmmTreeRecordFuzz", "single-leaf", WithSelector(1, FormOf(*trees[1]))});

    seeds.push_back(
        {"DnnLabelCompilerFuzz", "definitions",
         FormBuilder().U64(std::string(fixtures::kDefinitions).size()).Text(fixtures::kDefinitions).Bytes()});
    const std::string japanese = fixtures::TinyVoice::kJapaneseDefinitions;
    seeds.push_back(
        {"DnnLabelCompilerFuzz", "tiny_voice_japanese", FormBuilder().U64(japanese.size()).Text(japanese).Bytes()});
    return seeds;
}

}  // namespace

TEST(LabelFuzzSeeds, CorporaHoldWhatTheCodeProduces) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/voice/fuzz/corpus/";
    for (const Seed& seed : MakeSeeds()) {
        nwsinger2::testing::ExpectSeedFile(folder + seed.target + "/" + seed.name, seed.bytes);
    }
}
