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

namespace nwsinger2::testing {

// A small English language package made for the tests: the compiled
// dictionary, the user dictionary and the two CRF models.

// Word ids follow this order (1 = "the" ... 6 = "runs" as the tagger form
// expects them).
inline const std::vector<std::string>& PackageWords() {
    static const std::vector<std::string> words = {
        "the",   "dog",    "?",   "!",   "_OOV_",  "runs", ".", ",",    "hello", "apple", "car",   "cat", "bus", "'s",
        "water", "attack", "one", "two", "twelve", "sing", "a", "song", "of",    "love",  "Hello", "to",  "you",
    };
    return words;
}

inline const char* const kSystemDictionaryText =
    "the [dh,ax0]\n"
    "dog [d,ao1,g] POS=NN\n"
    "dog [d,ao1,g,z] POS=VB\n"
    "hello [h,ax0|l,ow1] SYLLABLE=2|5\n"
    "apple [ae1|p,ax0,l] SYLLABLE=1|5\n"
    "car [k,aa1,r]\n"
    "cat [k,ae1,t]\n"
    "bus [b,ah1,s]\n"
    "'s [z]\n"
    "water [w,ao1|t,ax0,r] SYLLABLE=2|5\n"
    "attack [ax0|t,ae1,k] SYLLABLE=1|6\n"
    "one [w,ah1,n]\n"
    "two [t,uw1]\n"
    "twelve [t,w,eh1,l,v]\n"
    "sing [s,ih1,ng]\n"
    "a [ax0]\n"
    "song [s,ao1,ng]\n"
    "of [ax0,v]\n"
    "love [l,ah1,v]\n"
    "to [t,uw1]\n"
    "you [y,uw1]\n";

inline const char* const kUserDictionaryText = ";;; test words\nsong [s,aa1,ng] SYLLABLE=4\n";

struct PackageOptions {
    uint16_t major = 1;
    uint16_t minor = 0;
    std::map<std::string, std::string> configuration = {
        {"NORMALIZATION_RULES", "\xe2\x80\x99:'"},
        {"NON_RHOTIC_LINKING_RULES", "ax,r:ax"},
        {"VOWELS", "aa,ae,ah,ao,ax,eh,er,ih,iy,ow,uw"},
        {"SILENCE_PHONEME", "sil"},
        {"PAUSE_PHONEME", "pau"},
        // How a Japanese voice sings the English words of Japanese lyrics.
        {"PHONEME_CONVERSION_RULES_TO_JAPANESE",
         "aa:a;ae:a;ah:a;ao:o;ax:a;eh:e;ih:i;iy:i;ow:o,u;uw:u;dh:z;l:r;ng:N;v:b"},
    };
    bool withUserDictionary = true;
    std::string userDictionary = kUserDictionaryText;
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
    for (const char* tag : {"DT", "NN", "VB", "PUNC"}) detailed.Add(tag);
    StringIdMap pos;
    for (const char* tag : {"noun", "verb", "punc"}) pos.Add(tag);
    StringIdMap classes;
    for (const char* tag : {"function", "content"}) classes.Add(tag);
    StringIdMap spare;
    WordDictionary dictionary;
    ConverterFromStringToInputStream text(kSystemDictionaryText);
    if (!dictionary.FromTextStream(text, words)) throw std::runtime_error("bad test dictionary");
    out.PutForm(StreamBytes(words)).PutForm(StreamBytes(detailed)).PutForm(StreamBytes(pos));
    out.PutForm(StreamBytes(classes)).PutForm(StreamBytes(spare));
    out.PutForm(NormalizerForm(kNumberReading));
    out.PutForm(StreamBytes(dictionary));
    out.PutForm(PosAnalyzerForm(true));
    out.PutForm(WriteIdConverterForm({{1, 1}, {2, 1}, {3, 2}, {4, 3}}));
    out.PutForm(WriteIdConverterForm({{1, 1}, {21, 1}, {23, 1}}));
    out.PutForm(PhraseAnalyzerForm());
    out.PutForm(UnknownWordAnalyzerForm());
    return out.Bytes();
}

// Ends a syllable after every a or e.
inline CrfModelSpec PackageSyllableModel() {
    CrfModelSpec spec;
    spec.labels = {"0", "1"};
    spec.templates = {"U00:%x[0,0]"};
    spec.weights = {{"U00:a", {0.0f, 1.0f}}, {"U00:e", {0.0f, 1.0f}}};
    return spec;
}

// Falls at the end of a phrase before a full stop, rises elsewhere.
inline CrfModelSpec PackageTobiModel() {
    CrfModelSpec spec;
    spec.labels = {"H-H%", "L-L%"};
    spec.templates = {"U00:%x[0,9]"};
    spec.columnCount = 41;
    spec.weights = {{"U00:period", {0.0f, 2.0f}}};
    return spec;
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
