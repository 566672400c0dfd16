#include "engine/vocoder/RandomGenerators.h"

#include <algorithm>

#include "engine/vocoder/NoiseAndSineKernels.h"
#include "engine/vocoder/NoiseAndSineLanes.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;
constexpr uint32_t kUniformMask = 0x7fff;

// k steps of the generator at once: x[n + k] = a x[n] + c (mod 2^32).
struct Jump {
    uint32_t a = 1;
    uint32_t c = 0;
};

constexpr Jump JumpOf(int steps) {
    Jump jump;
    for (int i = 0; i < steps; ++i) {
        jump.a *= kMultiplier;
        jump.c = jump.c * kMultiplier + kIncrement;
    }
    return jump;
}

constexpr Jump kJumps[4] = {JumpOf(1), JumpOf(2), JumpOf(3), JumpOf(4)};

}  // namespace

static_assert(GaussianRandomGenerator::kBatchRoom >= noisesine::PolarBatchRoom(GaussianRandomGenerator::kAttempts));
static_assert(GaussianRandomGenerator::kAttempts <= noisesine::kMaxPolarAttempts);

// The seeds come four at a time from the last one, so the multiplications do
// not wait on each other; the polar method then runs in the widest registers
// the processor has. Every step but the logarithm rounds as the one-at-a-time
// method does.
void GaussianRandomGenerator::Refill() {
    constexpr uint32_t uniforms = 2 * kAttempts;
    alignas(64) int32_t draws[uniforms];
    uint32_t x = seed_;
    for (uint32_t i = 0; i < uniforms; i += 4) {
        for (int k = 0; k < 4; ++k)
            draws[i + k] = static_cast<int32_t>(((kJumps[k].a * x + kJumps[k].c) >> 16) & kUniformMask);
        x = kJumps[3].a * x + kJumps[3].c;
    }
    seed_ = x;
    next_ = 0;
    count_ = WidestNoiseAndSineLanes().polarGaussians(draws, kAttempts, batch_);
}

void GaussianRandomGenerator::Fill(double* target, uint64_t count, uint64_t stride) {
    while (count > 0) {
        while (next_ == count_) Refill();
        const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(count, count_ - next_));
        const double* values = batch_ + next_;
        for (uint32_t k = 0; k < run; ++k, target += stride) *target = values[k];
        next_ += run;
        count -= run;
    }
}

void GaussianRandomGenerator::Reset() {
    seed_ = 1;
    next_ = count_ = 0;
}

double SequenceRandomGenerator::Next() {
    const uint32_t old = register_;
    const double out = (old & 0x2u) != 0 ? 1.0 : -1.0;
    const uint32_t feedback = ((old >> 29) ^ (old >> 1)) & 1u;
    register_ = (old >> 1) | (feedback << 31);
    return out;
}

}  // namespace nwsinger2
