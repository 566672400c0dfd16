/*
 * Gives phonemes to the label notes that are still unconverted, so that each ends up with some
 * syllable. It ignores the encoding and the wording of the lyric, and uses just the flag symbols
 * and the bracketed pronunciations. The phonemes carry an empty kind and no language.
 */
#include "engine/lyrics/UnknownLyricConverter.h"

#include <vector>

#include "engine/core/Languages.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPlaceholderPhoneme = "xx";
constexpr const char* kSilence = "sil";
constexpr const char* kNoKind = "";

}  // namespace

bool UnknownLyricConverter::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) {
    for (ConvertableIterator it = first; it != last; ++it) {
        IConvertable& note = **it;
        if (note.IsConverted()) continue;
        std::string lyric = note.GetLyric();
        // Parsing is wanted for the flags alone; the shortened lyric is a local copy and is not
        // used again.
        const uint32_t flags = ParseScoreFlagSymbols(lyric, nullptr);
        const PronunciationLists& pronunciations = note.GetPronunciations();
        if (pronunciations.empty()) {
            note.AddSyllable({ScorePhonemeInfo(kNoKind, kPlaceholderPhoneme, flags)}, kLanguageNone, "");
            continue;
        }
        // The lists are copied first: adding a syllable may change what the note holds.
        const PronunciationLists lists = pronunciations;
        // Each bracketed list becomes a syllable of its own, and all its phonemes carry the flags
        // of the whole lyric.
        for (const std::vector<std::string>& list : lists) {
            std::vector<ScorePhonemeInfo> phonemes;
            for (const std::string& phoneme : list) phonemes.emplace_back(kNoKind, phoneme, flags);
            note.AddSyllable(phonemes, kLanguageNone, "");
        }
    }
    return true;
}

void UnknownLyricConverter::GetSilencePhoneme(std::string& out) const {
    out = kSilence;
}

bool UnknownLyricConverter::IsSupportedLanguage(int32_t) const {
    return true;
}

bool UnknownLyricConverter::IsConvertible(uint64_t, int32_t, std::string& out) const {
    // Emptied so that the caller's earlier text does not remain.
    out.clear();
    return true;
}

}  // namespace nwsinger2
