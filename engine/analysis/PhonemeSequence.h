#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

// Phonemes in sung order with their places, as an analysed score lists them:
// one element per phoneme in each list.
struct PhonemeSequence {
    std::vector<std::string> phonemes;
    std::vector<std::string> suffixes;
    // SingerAnalyzedScore's kFirst, kLast, kFirstAndLast or kNeitherEnd.
    std::vector<uint64_t> positionsInNote;
    std::vector<uint64_t> positionsInSyllable;

    void Clear() {
        phonemes.clear();
        suffixes.clear();
        positionsInNote.clear();
        positionsInSyllable.clear();
    }
};

}  // namespace nwsinger2
