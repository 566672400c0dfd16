/*
 * Runs fuzzed phoneme lists and lyric words through French word separation, phrasing and
 * pronunciation, in that order and on one shared text. The dictionaries, letter-to-sound network
 * and lower-case map are fixed: Language builds them once and later runs reuse them. Each run
 * makes its own configuration, analyser and text, and stops early when Initialize refuses the
 * lists.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StringIdTree.h"
#include "engine/text/FrenchPhraseAnalyzer.h"
#include "engine/text/FrenchPronunciationAnalyzer.h"
#include "engine/text/FrenchUnknownWordAnalyzer.h"
#include "engine/text/FrenchWordSeparator.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WfstNetwork.h"
#include "engine/text/WordDictionary.h"

// Arbitrary bytes as the phoneme lists of the language data and a lyric:
// fields split at zero bytes are VOWELS, SEMIVOWELS, ELISIONS, then the words
// of the lyric. Lists that load must let the lyric be separated, phrased and
// pronounced; the only failure allowed is the one a malformed multi-byte
// character at the end of a long unknown word causes.

using namespace nwsinger2;

namespace {

struct Language {
    StringIdMap ids;
    WordDictionary system;
    WordDictionary user;
    FrenchUnknownWordAnalyzer unknown;
    StringConverter lower;
    std::vector<std::string> letters = {"\xc3\xa9", "\xc3\xa8", "\xc3\xa7"};

    Language() {
        ids.Add("_OOV_");
        // The word "les" has two entries that differ in LIAISON, so a choice between them exists;
        // the user dictionary stays empty.
        ConverterFromStringToInputStream words(
            "les [l,e] LIAISON=0\nles [l,e,z] LIAISON=1\namis [a|m,i]\nhomme [o,m]\nl [l]\n"
            "ont [on] LIAISON=t\nbonjour [b,on|j,ou,r]\n");
        system.FromTextStream(words, ids);
        std::string lattice;
        // Covers the bytes 0x21 to 0x7e. For 0x61 the lines are "0 1 0x61 0x61", which reads a
        // first letter and outputs it, "1 1 0x61 ,", which reads a further letter and outputs a
        // comma, and "1 0 <eps> |", which goes back without reading.
        for (int byte = 0x21; byte < 0x7f; ++byte) {
            static const char* const kHex = "0123456789abcdef";
            const std::string hex = std::string("0x") + kHex[byte / 16] + kHex[byte % 16];
            lattice += "0 1 " + hex + " " + hex + "\n1 1 " + hex + " ,\n1 0 <eps> |\n";
        }
        // Makes state 1 final, so an accepted word has at least one letter.
        lattice += "1\n";
        StringIdTree symbols;
        WfstNetwork network;
        ConverterFromStringToInputStream text(lattice);
        network.FromTextStream(text, symbols, symbols);
        // The analyser is filled through its stored form, so the symbol table must be written
        // before the network, in the order FromStream reads them.
        MemoryStream stream;
        symbols.ToStream(stream);
        network.ToStream(stream);
        stream.ResetReadPosition();
        unknown.FromStream(stream);
        lower.Load("A:a;B:b;E:e;L:l;\xc3\x89:\xc3\xa9");
    }
};

std::vector<std::string> SplitAtZero(const std::string& bytes) {
    std::vector<std::string> fields;
    size_t start = 0;
    // The <= keeps an empty last field: "a" and a zero byte give "a" and "", and empty input gives
    // one empty field.
    while (start <= bytes.size()) {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Language* const language = new Language();
    const std::vector<std::string> fields = SplitAtZero(std::string(reinterpret_cast<const char*>(data), size));
    // Three lists and at least one word are needed.
    if (fields.size() < 4) return 0;
    Configuration configuration;
    configuration.Set("VOWELS", fields[0]);
    configuration.Set("SEMIVOWELS", fields[1]);
    configuration.Set("ELISIONS", fields[2]);
    FrenchPronunciationAnalyzer analyzer(language->system, language->user, language->unknown);
    if (!analyzer.Initialize(configuration)) return 0;

    StructuredText text;
    StructuredText::DataManager& words = text.GetDataManager();
    for (size_t i = 3; i < fields.size(); ++i) words.InsertWord(words.GetWordCount(), fields[i], false, false);
    FrenchWordSeparator(language->ids, language->lower, language->letters).Separate(text);
    FrenchPhraseAnalyzer(language->lower).Analyze(text);
    try {
        if (!analyzer.Analyze(text, language->lower)) std::abort();
    } catch (const std::runtime_error& error) {
        // With position 0, rfind matches only a message that starts with this text; other runtime
        // errors are thrown on.
        if (std::string(error.what()).rfind("GetUtf8ByteIdx()", 0) != 0) throw;
    }
    return 0;
}
