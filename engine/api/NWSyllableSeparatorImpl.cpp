/*
 * Picks an English or French analyser by language, loads it from memory blocks, and cuts texts
 * where the analyser's counts mark a boundary. Initialize has to succeed before Separate can work,
 * since Load stores the analyser only as its last step.
 */
#include "engine/api/NWSyllableSeparatorImpl.h"

#include <algorithm>
#include <list>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StreamDictionary.h"
#include "engine/text/EnglishTextAnalyzer.h"
#include "engine/text/FrenchTextAnalyzer.h"

namespace nwsinger2 {

namespace {

int32_t SeparatorLanguage(const std::string& language) {
    if (language == "e") return kLanguageUsEnglish;
    if (language == "f") return kLanguageFrench;
    return GetLanguageId(language);
}

}  // namespace

StatusCode NWSyllableSeparatorImpl::Initialize(const std::string& language,
                                               const std::vector<LanguageDataBlock>& blocks, const char* configText,
                                               size_t configSize) {
    // Dropped first, so after a failed call Separate answers LogicError instead of cutting by the
    // previous language.
    analyzer_.reset();
    const int32_t code = SeparatorLanguage(language);
    // The dictionary is given references to these streams. A list does not move its elements as it
    // grows, as a vector might, and being declared first it outlives the dictionary.
    std::list<ConstMemoryStream> streams;
    StreamDictionary dictionary;
    for (const LanguageDataBlock& block : blocks) {
        streams.emplace_back(block.data, block.size);
        dictionary.Add(block.name, streams.back());
    }
    if (code == kLanguageUsEnglish || code == kLanguageAustralianEnglish) {
        return Load(std::make_unique<EnglishTextAnalyzer>(code), dictionary, configText, configSize);
    }
    if (code == kLanguageFrench)
        return Load(std::make_unique<FrenchTextAnalyzer>(), dictionary, configText, configSize);
    return StatusCode::InvalidInputError;
}

template <typename Analyzer>
StatusCode NWSyllableSeparatorImpl::Load(std::unique_ptr<Analyzer> analyzer, StreamDictionary& dictionary,
                                         const char* configText, size_t configSize) {
    if (!analyzer->Load(dictionary)) return StatusCode::IoError;
    if (configText != nullptr) {
        ConstMemoryStream configStream(configText, configSize);
        Configuration configuration;
        if (!configuration.Load(configStream)) return StatusCode::IoError;
        if (!analyzer->SetConfiguration(configuration)) return StatusCode::IoError;
    }
    analyzer_ = std::move(analyzer);
    return StatusCode::Success;
}

StatusCode NWSyllableSeparatorImpl::Separate(const std::string& text, std::vector<std::string>& syllables) {
    // Emptied before the checks, so a failure does not leave the pieces of an earlier text.
    syllables.clear();
    if (analyzer_ == nullptr) return StatusCode::LogicError;
    std::vector<uint64_t> counts;
    if (!analyzer_->Separate(text, counts)) return StatusCode::InvalidInputError;
    CutAtBoundaries(text, counts, syllables);
    return StatusCode::Success;
}

// Walks the text character by character and reads the count at each character's last byte. For
// "abcd" with counts 0, 2, 0, 1 it returns "ab", an empty syllable and "cd": the 2 closes "ab" and
// adds one empty piece.
void NWSyllableSeparatorImpl::CutAtBoundaries(const std::string& text, const std::vector<uint64_t>& counts,
                                              std::vector<std::string>& syllables) {
    static const Utf8CharRange range;
    size_t emitted = 0;
    size_t start = 0;
    while (start < text.size()) {
        const uint64_t length = range.GetCharLength(static_cast<uint8_t>(text[start]));
        // A length of 0 is taken as 1 so that the loop moves on, and the minimum keeps a character
        // cut short at the end inside the text.
        const size_t end = std::min(text.size(), start + static_cast<size_t>(length == 0 ? 1 : length));
        // A byte beyond the end of counts is treated as no boundary.
        if (end - 1 < counts.size() && counts[end - 1] >= 1) {
            syllables.push_back(text.substr(emitted, end - emitted));
            emitted = end;
            // The counts sit at each character's last byte, extra empty syllables too.
            for (uint64_t k = 1; k < counts[end - 1]; ++k) syllables.emplace_back();
        }
        start = end;
    }
}

}  // namespace nwsinger2
