#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/ConstMemoryStream.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/WordDictionary.h"

// The input is a user dictionary text. Whatever it holds, the read ends with
// true or false, and every word the mapper received can be looked up.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    StringIdMap words;
    WordDictionary dictionary;
    dictionary.FromTextStream(stream, words);
    for (uint64_t word = 0; word <= words.GetSize(); ++word) {
        const WordDictionary::CandidateList list = dictionary.GetCandidateList(word);
        for (uint64_t i = 0; i < list.GetSize(); ++i) {
            list.GetCandidate(i).GetPronunciation();
            list.GetCandidate(i).GetAttribute("POS");
        }
    }
    return 0;
}
