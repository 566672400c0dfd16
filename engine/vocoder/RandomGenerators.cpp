/*
 * Makes the excitation noise: Gaussian values in batches from the widest kernels, and a +1/-1
 * shift-register sequence. Fill and Next read one batch through next_, so calls to them can be
 * mixed without changing the sequence.
 */
#include "engine/vocoder/RandomGenerators.h"

#include <algorithm>

#include "engine/vocoder/NoiseAndSineKernels.h"
#include "engine/vocoder/NoiseAndSineLanes.h"

namespace nwsinger2 {

// The last register may write past the kept pairs: 2 * (128 + 8) = 272 doubles, exactly
// kBatchRoom.
static_assert(GaussianRandomGenerator::kBatchRoom >= noisesine::PolarBatchRoom(GaussianRandomGenerator::kAttempts));
static_assert(GaussianRandomGenerator::kAttempts <= noisesine::kMaxPolarAttempts);
static_assert(GaussianRandomGenerator::kAttempts % (noisesine::kDrawsPerSeed / 2) == 0);

// The draws and the polar method run in the widest registers the processor
// has. Every step but the logarithm rounds as the one-at-a-time method does.
void GaussianRandomGenerator::Refill() {
    next_ = 0;
    count_ = WidestNoiseAndSineLanes().polarGaussians(seed_, kAttempts, batch_);
}

void GaussianRandomGenerator::Fill(double* target, uint64_t count, uint64_t stride) {
    // A batch could keep no pair at all, so refilling repeats until there are values.
    while (count > 0) {
        while (next_ == count_) Refill();
        const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(count, count_ - next_));
        const double* values = batch_ + next_;
        if (stride == 1) {
            target = std::copy(values, values + run, target);
        } else {
            for (uint32_t k = 0; k < run; ++k, target += stride) *target = values[k];
        }
        next_ += run;
        count -= run;
    }
}

void GaussianRandomGenerator::Reset() {
    seed_ = 1;
    // Equal indices mark the batch as empty, which forces a refill from the restored seed.
    next_ = count_ = 0;
}

double SequenceRandomGenerator::Next() {
    const uint32_t old = register_;
    // Bit 1 is read before the shift; the start value has it clear, so the first output is -1.
    const double out = (old & 0x2u) != 0 ? 1.0 : -1.0;
    const uint32_t feedback = ((old >> 29) ^ (old >> 1)) & 1u;
    register_ = (old >> 1) | (feedback << 31);
    return out;
}

}  // namespace nwsinger2
