/*
 * Collects sample inputs for four English fuzz targets and hands each one to ExpectSeedFile with
 * its path in the corpus. Binary seeds come from the form builders that the tests share, and text
 * seeds are written out here. Targets with several input kinds get their payload through
 * WithSelector, whose number picks the kind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/tests/FuzzSeedFiles.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"
#include "engine/text/tests/EnglishPackageForms.h"

// Seeds of the English analysers' fuzz targets: inputs the readers accept.

using namespace nwsinger2;
using namespace nwsinger2::testing;
using Bytes = std::vector<uint8_t>;

namespace {

// The target is the name of a corpus subfolder, so two targets can both have a seed called
// "lyric".
struct EnglishSeed {
    std::string target;
    std::string name;
    Bytes bytes;
};

// Copies the whole string by its length, so embedded NUL bytes survive.
Bytes TextBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<EnglishSeed> MakeEnglishSeeds() {
    std::vector<EnglishSeed> seeds;
    seeds.push_back({"EnglishWordSeparatorFuzz", "lyric",
                     TextBytes(std::string("\x02") + "(Hello), world/sun/shine" + '\0' + "don't" + '\0' +
                               "John's rock-n-roll caf\xc3\xa9 a+b 'x' hello.")});
    // The length of 7 keeps the NULs, which would otherwise end the string at once. The literal is
    // split because \x00 would swallow the hex digits a and b. Both pieces end inside a UTF-8
    // sequence.
    seeds.push_back({"EnglishWordSeparatorFuzz", "cut-utf8",
                     TextBytes(std::string("\x00"
                                           "ab\xe3\x81"
                                           "\x00"
                                           "\xf0",
                                           7))});
    seeds.push_back({"LinkingRulesFuzz", "rules",
                     TextBytes("LINKING_RULES = *,*:TY;what,you:WY\nTY = t,y:ch,<null>;iy,ax:iy,<NULL>\n"
                               "WY = t,y:ch,y\n")});
    seeds.push_back({"EnglishAnalyzerFormsFuzz", "normalizer",
                     WithSelector(0, NormalizerForm(std::string(kNumberReading) + kOrdinalReading))});
    seeds.push_back({"EnglishAnalyzerFormsFuzz", "pos-analyzer", WithSelector(1, PosAnalyzerForm(true))});
    seeds.push_back({"EnglishAnalyzerFormsFuzz", "phrase-analyzer", WithSelector(2, PhraseAnalyzerForm())});
    seeds.push_back({"EnglishTextAnalyzerFuzz", "compiled-dictionary", WithSelector(0, CompiledDictionaryForm())});
    seeds.push_back({"EnglishTextAnalyzerFuzz", "lyric", WithSelector(1, TextBytes("The dog's 2 songs, hello!"))});
    // The 41 bytes are 12 of lyric and 29 for ten symbols, each led by a NUL; a changed text needs
    // a new count.
    seeds.push_back({"EnglishTextAnalyzerFuzz", "sung-lyric",
                     WithSelector(2, TextBytes(std::string("hello, water\0h\0ax\0l\0ow\0pau\0w\0ao\0tt\0ax\0sil", 41)))});
    seeds.push_back({"EnglishAnalyzerFormsFuzz", "unknown-word-analyzer", WithSelector(3, UnknownWordAnalyzerForm())});
    return seeds;
}

}  // namespace

TEST(EnglishAnalyzerFuzzSeeds, CorporaHoldWhatTheWritersProduce) {
    const std::string folder = std::string(CANTELO_SOURCE_DIR) + "/engine/text/fuzz/corpus/";
    for (const EnglishSeed& seed : MakeEnglishSeeds()) ExpectSeedFile(folder + seed.target + "/" + seed.name, seed.bytes);
}
