#include "engine/api/NWKeptAnalysis.h"

#include "engine/analysis/ArenaChunks.h"
#include "engine/lyrics/KeptPhraseConversions.h"

namespace nwsinger2 {

NWKeptAnalysis::NWKeptAnalysis()
    : conversions_(std::make_unique<KeptPhraseConversions>()), arenaChunks_(std::make_shared<ArenaChunks>()) {}

NWKeptAnalysis::~NWKeptAnalysis() = default;

void NWKeptAnalysis::Forget() {
    conversions_->Forget();
}

size_t NWKeptAnalysis::GetConvertedPhraseCount() const {
    return conversions_->GetConvertedCount();
}

size_t NWKeptAnalysis::GetKeptPhraseCount() const {
    return conversions_->GetKeptCount();
}

}  // namespace nwsinger2

namespace nwsinger2 {

size_t NWKeptAnalysis::GetReusedMemoryChunkCount() const {
    return arenaChunks_->GetReusedCount();
}

size_t NWKeptAnalysis::GetKeptMemoryBytes() const {
    return arenaChunks_->GetKeptBytes();
}

}  // namespace nwsinger2
