#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/text/EnglishWordSeparator.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/fuzz/FuzzedLyricWords.h"

// Arbitrary bytes as lyric words: the first byte says which of the first
// eight words must not be separated, the rest are the word texts, split at
// zero bytes. Separation must succeed, and every word it leaves that is not a
// mark and has a text must have a word id.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static StringIdMap* const ids = [] {
        auto* map = new StringIdMap();
        for (const char* word : {"_OOV_", "hello", "don't", "'s", "rock", "n", "roll", "x-ray", "caf\xc3\xa9"}) {
            map->Add(word);
        }
        return map;
    }();
    StructuredText text;
    text.SetNoteSeparator("/");
    InsertFuzzedLyricWords(text, data, size);
    const StructuredText::DataManager& words = text.GetDataManager();
    EnglishWordSeparator separator(*ids);
    if (!separator.Separate(text)) std::abort();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (!word.IsMark() && !word.GetText().empty() && word.GetWordId() == 0) std::abort();
    }
    return 0;
}
