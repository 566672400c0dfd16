/*
 * Wraps a single-channel Speex resampler state that this object owns from Initialize until Clear.
 * Methods that need the state fetch it through CheckedState, which throws while there is none;
 * Reset and Clear do nothing then. A caller feeds Process repeatedly and moves its buffers on by
 * the consumed and produced counts.
 */
#include "engine/synthesizer/Resampler.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace nwsinger2 {

namespace {
// Speex counts samples in 32 bits; larger requests are cut to this, as a plain cast of 2^32 + 5
// would ask for 5.
constexpr uint64_t kMaxCount = std::numeric_limits<spx_uint32_t>::max();
constexpr spx_uint32_t kChannel = 0;
}  // namespace

Resampler::~Resampler() {
    Clear();
}

bool Resampler::Initialize(int32_t inputRate, int32_t outputRate, int32_t quality) {
    // Released first, so that a failed call leaves the object uninitialized rather than with the
    // former rates.
    Clear();
    if (inputRate <= 0 || outputRate <= 0) return false;
    int error = RESAMPLER_ERR_SUCCESS;
    SpeexResamplerState* state = speex_resampler_init(1, static_cast<spx_uint32_t>(inputRate),
                                                      static_cast<spx_uint32_t>(outputRate), quality, &error);
    if (state == nullptr) return false;
    if (error != RESAMPLER_ERR_SUCCESS) {
        speex_resampler_destroy(state);
        return false;
    }
    speex_resampler_skip_zeros(state);
    state_ = state;
    return true;
}

bool Resampler::Process(const float* input, uint64_t inputCount, float* output, uint64_t outputCapacity,
                        uint64_t& consumed, uint64_t& produced) {
    SpeexResamplerState* state = CheckedState();
    if (input == nullptr || output == nullptr || inputCount == 0 || outputCapacity == 0) return false;
    spx_uint32_t in = static_cast<spx_uint32_t>(std::min(inputCount, kMaxCount));
    spx_uint32_t out = static_cast<spx_uint32_t>(std::min(outputCapacity, kMaxCount));
    // Speex takes in and out as the room available and changes them to the samples used and
    // written, either of which can be less than asked.
    if (speex_resampler_process_float(state, kChannel, input, &in, output, &out) != RESAMPLER_ERR_SUCCESS) return false;
    consumed = in;
    produced = out;
    return true;
}

uint64_t Resampler::GetLatency() {
    const int latency = speex_resampler_get_input_latency(CheckedState());
    if (latency < 0) throw std::runtime_error("Latency of resampler is smaller than zero.");
    return static_cast<uint64_t>(latency);
}

int32_t Resampler::GetInputSamplingFrequency() {
    spx_uint32_t input = 0;
    spx_uint32_t output = 0;
    speex_resampler_get_rate(CheckedState(), &input, &output);
    return static_cast<int32_t>(input);
}

int32_t Resampler::GetOutputSamplingFrequency() {
    spx_uint32_t input = 0;
    spx_uint32_t output = 0;
    speex_resampler_get_rate(CheckedState(), &input, &output);
    return static_cast<int32_t>(output);
}

void Resampler::Reset() {
    if (state_ == nullptr) return;
    speex_resampler_reset_mem(state_);
    // Has to follow the memory reset, which sets the start position back to 0 and would undo the
    // skip.
    speex_resampler_skip_zeros(state_);
}

void Resampler::Clear() {
    if (state_ == nullptr) return;
    speex_resampler_destroy(state_);
    // Null keeps the destructor or a second Clear from destroying the state twice.
    state_ = nullptr;
}

SpeexResamplerState_* Resampler::CheckedState() {
    if (state_ == nullptr) throw std::logic_error("Resampler is not initialized.");
    return state_;
}

}  // namespace nwsinger2
