#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/StreamDictionary.h"
#include "engine/lyrics/HangulSyllable.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/KoreanInfo.h"

namespace nwsinger2 {

// Korean lyrics to syllables. The Hangul of a whole phrase is read first so
// that the pronunciation rules can act across note boundaries (but not
// across a breath mark or a "/" in a lyric); a note without Hangul, or one
// with a continuation marker, holds on the vowel of the note before it.
class KoreanLyricAnalyzer : public ILyricConverter {
public:
    KoreanLyricAnalyzer() = default;
    KoreanLyricAnalyzer(const KoreanLyricAnalyzer&) = delete;
    KoreanLyricAnalyzer& operator=(const KoreanLyricAnalyzer&) = delete;
    ~KoreanLyricAnalyzer() override;

    // Reads "ko_KR/dict.bin": the 16-bit version words 1 and 0, then the
    // language configuration in its binary form. False for another version,
    // a configuration that does not read or initialise, or any fault.
    bool Load(StreamDictionary& dictionary);
    const KoreanInfo& GetInfo() const { return info_; }

    bool Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) override;
    void GetSilencePhoneme(std::string& out) const override;
    bool IsSupportedLanguage(int32_t language) const override;
    bool IsConvertible(uint64_t markBits, int32_t language, std::string& out) const override;

private:
    struct NoteRecord {
        IConvertable* note = nullptr;
        bool breath = false;
        uint32_t flags = 0;
        PronunciationLists pronunciations;
        bool ok = true;
        bool startsWithMarker = false;
        size_t first = 0;
        size_t end = 0;
        std::vector<bool> markerBits;
    };

    bool SplitLyric(std::string lyric, NoteRecord& record, std::vector<HangulSyllable>& sequence,
                    std::set<size_t>& stops) const;
    bool TakeMarker(std::string& lyric, size_t& position) const;
    std::vector<bool> FindStops(const std::vector<NoteRecord>& records, const std::set<size_t>& stops,
                                size_t syllableCount) const;
    bool ToPhonemes(const HangulSyllable& syllable, std::vector<std::string>& phonemes) const;

    KoreanInfo info_;
    std::vector<std::string> markers_;
};

}  // namespace nwsinger2
