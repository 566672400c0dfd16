#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"

namespace nwsinger2 {

// One row of a separation table: the words before, what
// DescribeSeparatedWords says of them after, and why.
struct SeparationCase {
    std::vector<std::string> words;
    const char* expected;
    const char* why;
};

// A separated text's words in order: a mark in <>, a word with the id of
// "_OOV_" after #, a word without an id followed by ?.
inline std::string DescribeSeparatedWords(const StructuredText& text, const StringIdMap& ids) {
    std::string out;
    const StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (!out.empty()) out += " ";
        if (word.IsMark()) {
            out += "<" + word.GetText() + ">";
        } else {
            out += word.GetWordId() == ids.Get("_OOV_") ? "#" + word.GetText() : word.GetText();
            if (word.GetWordId() == 0) out += "?";
        }
    }
    return out;
}

}  // namespace nwsinger2
