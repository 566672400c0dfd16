/*
 * Copies the lists of an owned phoneme sequence out to the caller, joining suffixes on request.
 */
#include "engine/api/NWPhonemeList.h"

#include "engine/analysis/PhonemeSequence.h"

namespace nwsinger2 {

namespace {

constexpr int kNotFilled = 5;

}  // namespace

NWPhonemeList::NWPhonemeList() : sequence_(std::make_unique<PhonemeSequence>()), result_(kNotFilled) {}

NWPhonemeList::~NWPhonemeList() = default;

void NWPhonemeList::GetPositionsInNote(std::vector<uint64_t>& out) const {
    out = sequence_->positionsInNote;
}

void NWPhonemeList::GetPositionsInSyllable(std::vector<uint64_t>& out) const {
    out = sequence_->positionsInSyllable;
}

void NWPhonemeList::GetPhonemes(std::vector<std::string>& out, bool withSuffix) const {
    out = sequence_->phonemes;
    if (!withSuffix) return;
    // Suffixes pair with phonemes by index. The shorter list ends the loop, so with three phonemes
    // and two suffixes the third stays bare.
    for (size_t i = 0; i < out.size() && i < sequence_->suffixes.size(); ++i) out[i] += sequence_->suffixes[i];
}

}  // namespace nwsinger2
