#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/text/FrenchWordSeparator.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/fuzz/FuzzedLyricWords.h"

// Arbitrary bytes as French lyric words: the first byte says which of the
// first eight words must not be separated, the rest are the word texts, split
// at zero bytes. Separation must succeed, and every word it leaves that is not
// a mark must have a text and a word id.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static StringIdMap* const ids = [] {
        auto* map = new StringIdMap();
        for (const char* word : {"_OOV_", "l", "homme", "bonjour", "aujourd'hui", "\xc3\xa9t\xc3\xa9", "M."}) {
            map->Add(word);
        }
        return map;
    }();
    static StringConverter* const lower = [] {
        auto* converter = new StringConverter();
        converter->Load("A:a;B:b;L:l;M:m;\xc3\x89:\xc3\xa9");
        return converter;
    }();
    static const std::vector<std::string> letters = {"\xc3\xa9", "\xc3\xa8", "\xc5\x93"};
    StructuredText text;
    InsertFuzzedLyricWords(text, data, size);
    const StructuredText::DataManager& words = text.GetDataManager();
    FrenchWordSeparator separator(*ids, *lower, letters);
    if (!separator.Separate(text)) std::abort();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark() || word.IsNoSeparation()) continue;
        if (word.GetText().empty() || word.GetWordId() == 0) std::abort();
    }
    return 0;
}
