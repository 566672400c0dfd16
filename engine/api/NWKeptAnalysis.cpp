/*
 * Carries one song's phrase conversions, released score and memory chunks from one analysis to the
 * next, and counts how they were used.
 */
#include "engine/api/NWKeptAnalysis.h"

#include "engine/analysis/AnalysedScoreSlot.h"
#include "engine/analysis/ArenaChunks.h"
#include "engine/lyrics/KeptPhraseConversions.h"

namespace nwsinger2 {

NWKeptAnalysis::NWKeptAnalysis()
    : conversions_(std::make_unique<KeptPhraseConversions>()),
      scoreSlot_(std::make_shared<AnalysedScoreSlot>()),
      arenaChunks_(std::make_shared<ArenaChunks>()) {}

NWKeptAnalysis::~NWKeptAnalysis() = default;

// inPlace_ runs on, as it counts over all analyses. Clearing lastInPlace_ is enough to keep
// untouchedInPlace_ out of the phrase count.
void NWKeptAnalysis::Forget() {
    conversions_->Forget();
    scoreSlot_->Forget();
    lastInPlace_ = false;
}

size_t NWKeptAnalysis::GetConvertedPhraseCount() const {
    return conversions_->GetConvertedCount();
}

// Untouched phrases are counted apart from the conversions: 2 given from those and 40 untouched
// make 42.
size_t NWKeptAnalysis::GetKeptPhraseCount() const {
    return conversions_->GetKeptCount() + (lastInPlace_ ? untouchedInPlace_ : 0);
}

void NWKeptAnalysis::CountAnalysis(bool inPlace, size_t untouched) {
    lastInPlace_ = inPlace;
    untouchedInPlace_ = untouched;
    if (inPlace) ++inPlace_;
}

}  // namespace nwsinger2

namespace nwsinger2 {

size_t NWKeptAnalysis::GetReusedMemoryChunkCount() const {
    return arenaChunks_->GetReusedCount();
}

size_t NWKeptAnalysis::GetKeptMemoryBytes() const {
    return arenaChunks_->GetKeptBytes() + scoreSlot_->GetArenaBytes();
}

}  // namespace nwsinger2
