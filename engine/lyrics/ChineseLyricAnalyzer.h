#pragma once

#include <cstdint>
#include <string>

#include "engine/core/StreamDictionary.h"
#include "engine/lyrics/BopomofoToPinyinConverter.h"
#include "engine/lyrics/GraphemeToPinyinConverter.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/PinyinToPhonemeConverter.h"

namespace nwsinger2 {

// Chinese lyrics in hanzi, bopomofo or pinyin: a chain of bopomofo to
// pinyin, hanzi to pinyin and pinyin to phonemes, filled from one language
// package folder.
class ChineseLyricAnalyzer : public ILyricConverter {
public:
    ChineseLyricAnalyzer(const ChineseLyricAnalyzer&) = delete;
    ChineseLyricAnalyzer& operator=(const ChineseLyricAnalyzer&) = delete;
    ~ChineseLyricAnalyzer() override;

    // Reads the folder's "dict.bin" (version 1.0, settings, then the
    // bopomofo, hanzi and syllable tables, each after its byte count) and
    // the two syllable models. False, and everything empty, on any fault.
    bool Load(StreamDictionary& dictionary);
    void Clear();

    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override { hanzi_.GetSilencePhoneme(out); }
    bool IsSupportedLanguage(int32_t language) const override { return hanzi_.IsSupportedLanguage(language); }
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override {
        return hanzi_.IsConvertible(markBits, language, out);
    }

protected:
    ChineseLyricAnalyzer(int32_t language, const char* folder);

private:
    bool LoadPackage(StreamDictionary& dictionary);

    const char* folder_;
    PinyinToPhonemeConverter pinyin_;
    GraphemeToPinyinConverter hanzi_;
    BopomofoToPinyinConverter bopomofo_;
};

// Mandarin (language 3), from the folder "zh_CN".
class MandarinLyricAnalyzer : public ChineseLyricAnalyzer {
public:
    MandarinLyricAnalyzer();
};

// Taiwanese Mandarin (language 4), from the folder "zh_TW".
class TaiwaneseLyricAnalyzer : public ChineseLyricAnalyzer {
public:
    TaiwaneseLyricAnalyzer();
};

}  // namespace nwsinger2
