#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ICharRange.h"
#include "engine/core/StreamDictionary.h"
#include "engine/lyrics/ILanguageInfo.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/LanguageList.h"
#include "engine/lyrics/LyricConverterGroup.h"
#include "engine/lyrics/UnknownLyricConverter.h"
#include "engine/text/IStructuredTextAnalyzer.h"

namespace nwsinger2 {

class JapaneseLyricAnalyzer;

// Builds the converters of a language list from the language data and keeps
// them in the order in which they convert; the fallback converter comes last.
class LyricConverterManager {
public:
    LyricConverterManager() = default;
    LyricConverterManager(const LyricConverterManager&) = delete;
    LyricConverterManager& operator=(const LyricConverterManager&) = delete;
    virtual ~LyricConverterManager();

    // Replaces every converter. False for a list that does not parse (no
    // converters then) or a language whose data does not load (the
    // converters of the languages before it stay).
    bool Initialize(const std::string& languages, StreamDictionary& dictionary, const Configuration& configuration);
    void Clear();

    // The first converter's; "sil" when there is none.
    void GetSilencePhoneme(std::string& out) const;
    // The fallback is not asked: a language no converter supports is false.
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const;
    void ApplyPronunciations(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) const;
    // The Japanese analyser's character range when it takes the encoding.
    const ICharRange* GetCharRange(const std::string& encoding) const;
    // The converters in order, then the fallback.
    void FillGroup(LyricConverterGroup& group);

    size_t GetConverterCount() const { return active_.size(); }
    const ILyricConverter& GetConverter(size_t index) const { return *active_.at(index); }

private:
    bool AddEntry(const LanguageListEntry& entry, StreamDictionary& dictionary, const Configuration& configuration);
    bool AddJapanese(uint32_t romaji, StreamDictionary& dictionary);
    bool AddEnglish(int32_t language, StreamDictionary& dictionary, const Configuration& configuration);
    bool AddFrench(StreamDictionary& dictionary, const Configuration& configuration);
    // Loads an analyser of its own package folder and appends it.
    template <typename Analyzer>
    bool AddLoaded(std::unique_ptr<Analyzer> analyzer, StreamDictionary& dictionary);
    void Own(std::unique_ptr<ILyricConverter> converter, bool active);

    JapaneseLyricAnalyzer* japanese_ = nullptr;
    LyricConverterGroup* japaneseGroup_ = nullptr;
    UnknownLyricConverter fallback_;
    std::vector<ILyricConverter*> active_;
    std::vector<std::unique_ptr<ILyricConverter>> converters_;
    std::vector<std::unique_ptr<ILanguageInfo>> infos_;
    std::vector<std::unique_ptr<IStructuredTextAnalyzer>> textAnalyzers_;
};

}  // namespace nwsinger2
