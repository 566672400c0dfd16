#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/text/WordDictionary.h"

// The input is a stored dictionary. It must be refused, leaving the
// dictionary empty, or load whole; every candidate of the first word ids then
// gives its pronunciation and attributes, and the dictionary writes back.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ConstMemoryStream stream(data, size);
    WordDictionary dictionary;
    try {
        dictionary.FromStream(stream);
    } catch (const StreamException&) {
        if (!dictionary.GetHeader().empty() || dictionary.GetCandidateList(1).GetSize() != 0) std::abort();
        return 0;
    }
    for (uint64_t word = 0; word < 16; ++word) {
        const WordDictionary::CandidateList list = dictionary.GetCandidateList(word);
        for (uint64_t i = 0; i < list.GetSize(); ++i) {
            const WordDictionary::Candidate candidate = list.GetCandidate(i);
            candidate.GetPronunciation();
            for (const char* name : {"POS", "SYLLABLE", "", "a"}) candidate.GetAttribute(name);
        }
    }
    MemoryStream written;
    dictionary.ToStream(written);
    return 0;
}
