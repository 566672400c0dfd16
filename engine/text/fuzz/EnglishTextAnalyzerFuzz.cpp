#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/EnglishTextAnalyzer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/EnglishPackageForms.h"

// Selector 0: the rest is a compiled English dictionary, loaded beside valid
// models; a refused one must leave the analyser usable for another load.
// Selector 1: the rest is a lyric, analysed and cut into syllables by an
// analyser loaded with the test package.
// Selector 2: the rest is a lyric and the phonemes sung to it, each after a
// zero byte, analysed by that analyser.

using namespace nwsinger2;
using namespace nwsinger2::testing;

constexpr size_t kSungLyricLimit = 256;
constexpr size_t kSungPhonemeLimit = 256;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::vector<uint8_t> rest(data + 1, data + size);
    if (data[0] == 0) {
        // The two models are made once; only the dictionary changes.
        static const std::vector<uint8_t> tobi = CrfModelWriter::Write(PackageTobiModel());
        static const std::vector<uint8_t> syllables = CrfModelWriter::Write(PackageSyllableModel());
        MemoryStream dictionaryStream;
        MemoryStream tobiStream;
        MemoryStream syllableStream;
        FillStream(dictionaryStream, rest);
        FillStream(tobiStream, tobi);
        FillStream(syllableStream, syllables);
        StreamDictionary package;
        package.Add(StreamDictionary::MakeKey("en_US", "/dict.bin"), dictionaryStream);
        package.Add(StreamDictionary::MakeKey("en_US", "/tobi.bin"), tobiStream);
        package.Add(StreamDictionary::MakeKey("en_US", "/ssep.bin"), syllableStream);
        EnglishTextAnalyzer analyzer(2);
        try {
            if (analyzer.Load(package)) {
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
    std::string lyric(rest.begin(), rest.end());
    std::vector<std::string> sung;
    if (data[0] == 2) {
        size_t cut = lyric.find('\0');
        const std::string pieces = cut == std::string::npos ? std::string() : lyric.substr(cut);
        lyric.resize(std::min(cut, lyric.size()));
        for (size_t at = 0; at < pieces.size(); at = cut) {
            cut = std::min(pieces.find('\0', at + 1), pieces.size());
            sung.push_back(pieces.substr(at + 1, cut - at - 1));
        }
        // The decoder keeps each hypothesis's whole path, so its work grows
        // with the product of the lyric's and the sung list's lengths; a
        // phrase's worth of each keeps a run within the time limit.
        if (lyric.size() > kSungLyricLimit) lyric.resize(kSungLyricLimit);
        if (sung.size() > kSungPhonemeLimit) sung.resize(kSungPhonemeLimit);
    }
    StructuredText text;
    text.SetNoteSeparator("/");
    text.GetDataManager().InsertWord(0, lyric, false, false);
    try {
        analyzer->Analyze(text, data[0] == 2 ? &sung : nullptr);
    } catch (const std::invalid_argument&) {
        // A character cut short by the end of the lyric.
    } catch (const std::logic_error& error) {
        // Sung phonemes matched to fewer words than the lyric holds.
        if (std::string(error.what()).find("Numbers of words are different.") == std::string::npos) throw;
    }
    std::vector<uint64_t> counts;
    if (analyzer->Separate(lyric, counts) && counts.size() != lyric.size()) std::abort();
    return 0;
}
