#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// Fills the text with lyric words from fuzzer bytes: the first byte says
// which of the first eight words must not be separated, the rest are the word
// texts, split at zero bytes. Needs at least one byte.
inline void InsertFuzzedLyricWords(StructuredText& text, const uint8_t* data, size_t size) {
    const uint8_t noSeparation = data[0];
    StructuredText::DataManager& words = text.GetDataManager();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('\0', start);
        if (end == std::string::npos) end = rest.size();
        const uint64_t index = words.GetWordCount();
        words.InsertWord(index, rest.substr(start, end - start), false, index < 8 && (noSeparation >> index & 1) != 0);
        start = end + 1;
    }
}

}  // namespace nwsinger2
