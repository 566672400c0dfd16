/*
 * Builds a small set of valid stored forms for the text readers and compares them with the seed
 * files in the fuzz corpus folder. Some forms are written by the test form structs, others by
 * parsing a text form and storing the resulting object. MakeTextSeeds gathers them all, and the
 * single test passes each one to ExpectSeedFile with its path.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/WfstNetwork.h"
#include "engine/text/WordDictionary.h"
#include "engine/text/tests/StoredFormWriter.h"

// The seed corpora of the text fuzz targets hold valid forms made by the
// writers of the tests and by the readers' own text forms.

using namespace nwsinger2;
using namespace nwsinger2::testing;
using Bytes = std::vector<uint8_t>;

namespace {

// The target is the name of a folder in the corpus and the name is that of a file within it, as in
// "IdConverterFuzz/pairs".
struct TextSeed {
    std::string target;
    std::string name;
    Bytes bytes;
};

// Covers a full-line and a trailing comment, a blank and a tab as separators, both kinds of
// quotes, a comma inside a quoted value, a word listed twice with different sounds and an entry
// without attributes.
const char* const kUserDictionary =
    ";;; seed words\n"
    "red [r eh d] POS=adj,SYLLABLE='r eh d'\n"
    "read [r iy d] POS=verb ;;; present\n"
    "read\t[r eh d] POS=verb,TENSE=\"past, done\"\n"
    "a [ax]\n";

Bytes SeedTextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<TextSeed> MakeTextSeeds() {
    std::vector<TextSeed> seeds;

    seeds.push_back({"WfstNetworkFuzz", "empty", NetworkForm{}.Write()});
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    // Besides plain arcs this holds a loop from state 1 to itself, a cycle of epsilon arcs between
    // states 0 and 2, and an arc without a weight.
    ConverterFromStringToInputStream lattice(
        "0 1 0x31 one 0.5\n0 2 0x32 two 1\n1 2 <eps> <eps> 0.25\n1 1 0x31 <eps> 2\n2 3 0x32 end\n"
        "2 0 <eps> <eps> 0\n0 2 <eps> <eps> 0\n3 1.5\n");
    network.FromTextStream(lattice, inputs, outputs);
    seeds.push_back({"WfstNetworkFuzz", "lattice", FormOf(network)});

    StringIdMap words;
    WordDictionary dictionary;
    ConverterFromStringToInputStream userDictionary(kUserDictionary);
    dictionary.FromTextStream(userDictionary, words);
    seeds.push_back({"WordDictionaryFuzz", "words", FormOf(dictionary)});
    WordDictionary emptyDictionary;
    seeds.push_back({"WordDictionaryFuzz", "empty", FormOf(emptyDictionary)});
    // The same text also serves unparsed, as input for the reader of the text form.
    seeds.push_back({"UserDictionaryFuzz", "words", SeedTextBytes(kUserDictionary)});

    // Each table has as many entries as the product of the sizes so far: 4 and 4 * 4 = 16 here,
    // then 2, 4 and 8 for the trigram.
    NgramForm bigram{16.0, {4, 4}, {std::vector<double>(4, 4.0), std::vector<double>(16, 1.0)}};
    // One zero among the ones gives the table an entry that differs from its neighbours.
    bigram.tables[1][9] = 0.0;
    seeds.push_back({"FullNgrammarFuzz", "bigram", bigram.Write()});
    seeds.push_back({"FullNgrammarFuzz", "trigram",
                     NgramForm{3.0, {2, 2, 2}, {{1, 2}, {1, 1, 0, 1}, {0, 1, 0, 0, 1, 0, 1, 0}}}.Write()});

    // The four columns must have the same length, one entry per key.
    seeds.push_back({"CandidateTableFuzz", "three-keys",
                     CandidateTableForm{{0, 2, 1}, {0, 0, 2}, {10, 11, 12}, {-0.5, -1.5, -2.5}}.Write()});

    DecisionTreeForm tree;
    tree.answers = {"", "A", "LESS", "NOT_LESS"};
    tree.questions = {"", "a"};
    tree.nodes = {{1, 2, 0, 1}, {0, 1, 0, 1}, {3, 4, 1, 0}, {0, 1, 0, 2}, {5, 5, 1, 1}, {0, 1, 0, 3}, {0, 1, 0, 2}};
    tree.values = {2.0f, -1.0f};
    seeds.push_back({"StreamableDecisionTreeFuzz", "small", tree.Write()});

    seeds.push_back({"IdConverterFuzz", "pairs", WriteIdConverterForm({{5, 7}, {2, 9}, {0, 1}})});
    return seeds;
}

}  // namespace

TEST(TextFuzzSeeds, CorporaHoldWhatTheWritersProduce) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/text/fuzz/corpus/";
    for (const TextSeed& seed : MakeTextSeeds()) ExpectSeedFile(folder + seed.target + "/" + seed.name, seed.bytes);
}
