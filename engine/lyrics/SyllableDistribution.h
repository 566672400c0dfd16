#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/lyrics/DiphthongConverter.h"
#include "engine/lyrics/IConvertable.h"

namespace nwsinger2 {

using VowelSet = std::set<std::string>;

// A note a syllable may be spread over; a note that brings its own
// pronunciations stands in the queue without a label note.
class PendingNote {
public:
    PendingNote(IConvertable* labelNote, int32_t languageCode, uint32_t flagWord)
        : note(labelNote), language(languageCode), flags(flagWord) {}
    virtual ~PendingNote() = default;

    // Phonemes in the vowel set are "v", the others "c"; the tone is the text.
    void AddSyllable(const std::vector<std::string>& phonemes, const std::string& tone, const VowelSet& vowels) const;

    IConvertable* note;
    int32_t language;
    uint32_t flags;
};

// Gives a syllable to the queue's notes: one note takes it whole; over
// several, the first takes the consonants and the head of the first vowel,
// the middle ones the held vowel, the last the rest. Every note but the
// last leaves the queue.
void DistributeSyllable(std::deque<PendingNote>& queue, const std::vector<std::string>& phonemes,
                        const std::string& tone, const VowelSet& vowels, const DiphthongConverter& diphthongs);

}  // namespace nwsinger2
