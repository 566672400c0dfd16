#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LanguageDataBlock.h"

namespace nwsinger2 {

class NWSyllableSeparatorImpl;

// Cuts a lyric text into syllables for the editor, with English ("e",
// "en_US" or "en_AU") or French ("f" or "fr_FR") language data. Result codes: 0 success, 2 language data or
// configuration not loaded, 5 language without separator or text it cannot
// cut, 6 not initialised. Exceptions of the analyser reach the caller.
class NWSyllableSeparator {
public:
    NWSyllableSeparator();
    ~NWSyllableSeparator();
    NWSyllableSeparator(const NWSyllableSeparator&) = delete;
    NWSyllableSeparator& operator=(const NWSyllableSeparator&) = delete;

    // configText may be null.
    int Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks, const char* configText,
                   size_t configSize);
    int Separate(const std::string& text, std::vector<std::string>& syllables);

private:
    std::unique_ptr<NWSyllableSeparatorImpl> impl_;
};

}  // namespace nwsinger2
