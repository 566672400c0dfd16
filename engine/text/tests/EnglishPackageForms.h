#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StringIdTree.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/WordDictionary.h"
#include "engine/text/tests/CrfModelWriter.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"
#include "engine/text/tests/EnglishPackageSources.h"

namespace nwsinger2::testing {

// The tests' English language package: the compiled dictionary, the user
// dictionary and the two CRF models, made from the readable sources in
// data/english (see EnglishPackageSources.h); options vary it for the tests
// of what a package may hold.

// Word ids follow the order of words.txt (1 = "the" ... 6 = "runs" as the
// tagger's candidates name them).
inline const std::vector<std::string>& PackageWords() {
    static const std::vector<std::string> words = SourceWords();
    return words;
}

inline const std::string& SystemDictionaryText() {
    static const std::string text = ReadEnglishSource("system.dict");
    return text;
}

inline const std::string& UserDictionaryText() {
    static const std::string text = ReadEnglishSource("user.dict");
    return text;
}

struct PackageOptions {
    uint16_t major = 1;
    uint16_t minor = 0;
    std::map<std::string, std::string> configuration = SourceConfiguration();
    bool withUserDictionary = true;
    std::string userDictionary = UserDictionaryText();
    bool withTobi = true;
};

inline std::vector<uint8_t> StreamBytes(IStreamWritable& object) {
    MemoryStream stream;
    object.ToStream(stream);
    return stream.GetBytes();
}

inline std::vector<uint8_t> CompiledDictionaryForm(const PackageOptions& options = PackageOptions()) {
    StoredFormWriter out;
    out.Put(options.major).Put(options.minor);
    Configuration configuration;
    for (const auto& [key, value] : options.configuration) configuration.Set(key, value);
    out.PutForm(StreamBytes(configuration));
    StringIdTree words;
    for (const std::string& word : PackageWords()) words.Add(word);
    StringIdMap detailed;
    for (const std::string& tag : SourceTags("detailed-pos")) detailed.Add(tag);
    StringIdMap pos;
    for (const std::string& tag : SourceTags("pos")) pos.Add(tag);
    StringIdMap classes;
    for (const std::string& tag : SourceTags("word-class")) classes.Add(tag);
    StringIdMap spare;
    for (const std::string& tag : SourceTags("spare")) spare.Add(tag);
    WordDictionary dictionary;
    ConverterFromStringToInputStream text(SystemDictionaryText());
    if (!dictionary.FromTextStream(text, words)) throw std::runtime_error("bad test dictionary");
    out.PutForm(StreamBytes(words)).PutForm(StreamBytes(detailed)).PutForm(StreamBytes(pos));
    out.PutForm(StreamBytes(classes)).PutForm(StreamBytes(spare));
    out.PutForm(NormalizerForm(ReadEnglishSource("numbers.fst")));
    out.PutForm(StreamBytes(dictionary));
    out.PutForm(SourceTaggerForm());
    out.PutForm(SourceConverterForm("pos"));
    out.PutForm(SourceConverterForm("word-class"));
    out.PutForm(SourcePhraseForm());
    out.PutForm(SourceUnknownWordForm());
    return out.Bytes();
}

// Ends a syllable after every a or e.
inline CrfModelSpec PackageSyllableModel() {
    return SourceCrfModel("syllables.crf.txt");
}

// Falls at the end of a phrase before a full stop, rises elsewhere.
inline CrfModelSpec PackageTobiModel() {
    return SourceCrfModel("tobi.crf.txt");
}

// The package's streams, kept alive with the dictionary that lists them.
struct EnglishPackage {
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::unique_ptr<MemoryStream>> streams;
    std::vector<std::string> keys;
    StreamDictionary dictionary;

    explicit EnglishPackage(const PackageOptions& options = PackageOptions(), const char* language = "en_US") {
        Add(language, "/dict.bin", CompiledDictionaryForm(options));
        if (options.withUserDictionary) {
            Add(language, "/user.dict",
                std::vector<uint8_t>(options.userDictionary.begin(), options.userDictionary.end()));
        }
        if (options.withTobi) Add(language, "/tobi.bin", CrfModelWriter::Write(PackageTobiModel()));
        Add(language, "/ssep.bin", CrfModelWriter::Write(PackageSyllableModel()));
    }
    void Add(const char* language, const std::string& file, const std::vector<uint8_t>& bytes) {
        auto stream = std::make_unique<MemoryStream>();
        FillStream(*stream, bytes);
        keys.push_back(StreamDictionary::MakeKey(language, file));
        dictionary.Add(keys.back(), *stream);
        streams.push_back(std::move(stream));
    }
    // Lists the package's streams in another dictionary too.
    void AddTo(StreamDictionary& other) const {
        for (size_t k = 0; k < keys.size(); ++k) {
            streams[k]->ResetReadPosition();
            other.Add(keys[k], *streams[k]);
        }
    }
};

}  // namespace nwsinger2::testing
