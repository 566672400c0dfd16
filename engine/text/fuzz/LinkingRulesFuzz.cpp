/*
 * Loads fuzzed linking rules into a LinkingConverter and applies them to a small fixed text. The
 * id map starts empty and goes through the converter's Load before the words look up their ids in
 * it, so that order must stay.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/text/LinkingConverter.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"

// The input is a configuration text holding linking rules. Whatever loads is
// applied to two linked words; applying never fails.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    Configuration configuration;
    configuration.Load(stream);
    StringIdMap ids;
    LinkingConverter converter;
    converter.Load(configuration, ids);

    StructuredText text;
    StructuredText::DataManager& words = text.GetDataManager();
    for (const char* spelling : {"what", "you"}) {
        StructuredText::Word* word = words.InsertWord(words.GetWordCount(), spelling, false, false);
        word->SetWordId(ids.Get(spelling));
        // Both words get the syllables t and y, so y ends "what" and t begins "you" where they
        // meet.
        for (const char* syllable : {"t", "y"}) {
            StructuredText::Syllable part;
            part.AddPhoneme({syllable, "c"});
            word->GetSyllables().push_back(part);
        }
    }
    if (!converter.Apply(text)) std::abort();
    return 0;
}
