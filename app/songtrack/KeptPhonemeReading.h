#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/document/PhonemeReadingChange.h"

namespace nwsinger2 {
class NWAnalyzedScore;
}

namespace cantelo {

// A song's analysed phonemes as the last analysis read them, kept from one analysis to
// the next: where the analysis tells what changed since the reading kept, only that span
// is read again and put in the place of the phonemes it replaced.
class KeptPhonemeReading {
public:
    // Reads analysed into the lists and tells how they changed. Throws what the engine
    // throws; the lists then read nothing known, and the next read reads whole.
    PhonemeReadingChange Read(const nwsinger2::NWAnalyzedScore& analysed);
    void Forget() { state = 0; }

    // The phonemes with their suffixes, their places in note and syllable, and their
    // languages, one element per phoneme.
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote;
    std::vector<uint64_t> inSyllable;
    std::vector<uint64_t> languages;

private:
    uint64_t state = 0;
    // The span read, before it goes into the lists.
    std::vector<std::string> spanPhonemes;
    std::vector<uint64_t> spanInNote;
    std::vector<uint64_t> spanInSyllable;
    std::vector<uint64_t> spanLanguages;
};

}  // namespace cantelo
