#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LanguageDataBlock.h"
#include "engine/core/StatusCode.h"
#include "engine/core/StreamDictionary.h"
#include "engine/text/IStructuredTextAnalyzer.h"

namespace nwsinger2 {

// Holds the text analyser that cuts lyric words into syllables for the
// editor; none until an Initialize succeeds.
class NWSyllableSeparatorImpl {
public:
    // "e" stands for US English and "f" for French. InvalidInputError for a
    // language without a syllable separator; IoError when its data or the
    // configuration text does not load.
    StatusCode Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks,
                          const char* configText, size_t configSize);
    // LogicError without an analyser; InvalidInputError when the analyser
    // cannot cut the text. Text after the last boundary is not returned.
    StatusCode Separate(const std::string& text, std::vector<std::string>& syllables);

    // The pieces of the text that the boundary counts mark (one count per
    // byte of the text).
    static void CutAtBoundaries(const std::string& text, const std::vector<uint64_t>& counts,
                                std::vector<std::string>& syllables);

private:
    // Loads the analyser's data, then the configuration text when there is
    // one, and keeps the analyser only when both succeed.
    template <typename Analyzer>
    StatusCode Load(std::unique_ptr<Analyzer> analyzer, StreamDictionary& dictionary, const char* configText,
                    size_t configSize);

    std::unique_ptr<ISyllableSeparator> analyzer_;
};

}  // namespace nwsinger2
