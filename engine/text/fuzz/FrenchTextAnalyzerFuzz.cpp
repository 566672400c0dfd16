#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FrenchTextAnalyzer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/FrenchPackageForms.h"

// Selector 0: the rest is a compiled French dictionary, loaded beside the
// test package's syllable model; a refused one must leave the analyser usable
// for another load. Selector 1: the rest is a lyric, analysed and cut into
// syllables by an analyser loaded with the test package. Selector 2: the rest
// is a lyric, a zero byte and the blank-separated phonemes it is sung with.
// Selector 3: the rest is a user dictionary loaded beside the test package.

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

FrenchTextAnalyzer& LoadedAnalyzer() {
    static FrenchTextAnalyzer* const analyzer = [] {
        static FrenchPackage package;
        auto* loaded = new FrenchTextAnalyzer();
        if (!loaded->Load(package.dictionary)) std::abort();
        return loaded;
    }();
    return *analyzer;
}

// Exceptions are the analyser's documented answer to text it cannot cut;
// what matters here is that nothing crashes or reads out of bounds.
void AnalyseLyric(FrenchTextAnalyzer& analyzer, const std::string& lyric, const std::vector<std::string>* phonemes) {
    StructuredText text;
    text.SetNoteSeparator("/");
    text.GetDataManager().InsertWord(0, lyric, false, false);
    try {
        analyzer.Analyze(text, phonemes);
    } catch (const std::exception&) {
    }
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<uint8_t> rest(data + 1, data + size);
    const std::string restText(rest.begin(), rest.end());
    switch (data[0]) {
        case 0:
        case 3: {
            // The package's own files are compiled once; only the fuzzed one changes.
            static const std::vector<uint8_t> dictionary = FrenchCompiledDictionaryForm(FrenchSources());
            static const std::vector<uint8_t> syllables = FrenchSyllableModelForm(FrenchSources());
            std::vector<std::unique_ptr<MemoryStream>> streams;
            StreamDictionary files;
            const auto add = [&](const char* name, const std::vector<uint8_t>& bytes) {
                streams.push_back(std::make_unique<MemoryStream>());
                FillStream(*streams.back(), bytes);
                files.Add(StreamDictionary::MakeKey("fr_FR", name), *streams.back());
            };
            add("/dict.bin", data[0] == 0 ? rest : dictionary);
            if (data[0] == 3) add("/user.dict", rest);
            add("/ssep.bin", syllables);
            FrenchTextAnalyzer analyzer;
            try {
                if (analyzer.Load(files)) AnalyseLyric(analyzer, "Les amis, l'amour et Paris.", nullptr);
            } catch (const std::exception&) {
            }
            return 0;
        }
        case 1: {
            FrenchTextAnalyzer& analyzer = LoadedAnalyzer();
            AnalyseLyric(analyzer, restText, nullptr);
            std::vector<uint64_t> counts;
            if (analyzer.Separate(restText, counts) && (counts.empty() || counts.back() == 0)) std::abort();
            return 0;
        }
        case 2: {
            const size_t zero = restText.find('\0');
            const std::vector<std::string> phonemes =
                SplitAtBlanks(zero == std::string::npos ? std::string() : restText.substr(zero + 1));
            AnalyseLyric(LoadedAnalyzer(), restText.substr(0, zero), &phonemes);
            return 0;
        }
        default: return 0;
    }
}
