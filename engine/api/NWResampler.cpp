/*
 * Forwards each call unchanged to one owned Resampler, which holds the state between calls.
 */
#include "engine/api/NWResampler.h"

#include "engine/synthesizer/Resampler.h"

namespace nwsinger2 {

NWResampler::NWResampler() : impl_(std::make_unique<Resampler>()) {}

// Defaulted here, where Resampler's header is included, because unique_ptr needs the complete type
// to delete it.
NWResampler::~NWResampler() = default;

bool NWResampler::Initialize(int32_t inputRate, int32_t outputRate, int32_t quality) {
    return impl_->Initialize(inputRate, outputRate, quality);
}

bool NWResampler::Process(const float* input, uint64_t inputCount, float* output, uint64_t outputCapacity,
                          uint64_t& consumed, uint64_t& produced) {
    return impl_->Process(input, inputCount, output, outputCapacity, consumed, produced);
}

uint64_t NWResampler::GetLatency() { return impl_->GetLatency(); }

void NWResampler::Reset() { impl_->Reset(); }

}  // namespace nwsinger2
