#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/text/EnglishTextAnalyzer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/EnglishPackageForms.h"

// Selector 0: the rest is a compiled English dictionary, loaded beside valid
// models; a refused one must leave the analyser usable for another load.
// Selector 1: the rest is a lyric, analysed and cut into syllables by an
// analyser loaded with the test package.

using namespace nwsinger2;
using namespace nwsinger2::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<uint8_t> rest(data + 1, data + size);
    if (data[0] == 0) {
        EnglishPackage package;
        package.dictionary = StreamDictionary();
        package.Add("en_US", "/dict.bin", rest);
        package.Add("en_US", "/tobi.bin", CrfModelWriter::Write(PackageTobiModel()));
        package.Add("en_US", "/ssep.bin", CrfModelWriter::Write(PackageSyllableModel()));
        EnglishTextAnalyzer analyzer(2);
        try {
            if (analyzer.Load(package.dictionary)) {
                StructuredText text;
                text.SetNoteSeparator("/");
                text.GetDataManager().InsertWord(0, "the dog sings 12 songs", false, false);
                analyzer.Analyze(text, nullptr);
            }
        } catch (const std::exception&) {
        }
        return 0;
    }
    static EnglishTextAnalyzer* const analyzer = [] {
        static EnglishPackage package;
        auto* loaded = new EnglishTextAnalyzer(2);
        if (!loaded->Load(package.dictionary)) std::abort();
        return loaded;
    }();
    const std::string lyric(rest.begin(), rest.end());
    StructuredText text;
    text.SetNoteSeparator("/");
    text.GetDataManager().InsertWord(0, lyric, false, false);
    try {
        analyzer->Analyze(text, nullptr);
    } catch (const std::invalid_argument&) {
        // A character cut short by the end of the lyric.
    }
    std::vector<uint64_t> counts;
    if (analyzer->Separate(lyric, counts) && counts.size() != lyric.size()) std::abort();
    return 0;
}
