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

// Draws made from one seed: independent multiplications the compiler can
// put side by side.
constexpr uint32_t kDrawsPerSeed = 16;

constexpr Jump kJumps[kDrawsPerSeed] = {JumpOf(1),  JumpOf(2),  JumpOf(3),  JumpOf(4),  JumpOf(5),  JumpOf(6),
                                        JumpOf(7),  JumpOf(8),  JumpOf(9),  JumpOf(10), JumpOf(11), JumpOf(12),
                                        JumpOf(13), JumpOf(14), JumpOf(15), JumpOf(16)};

// The uniform integer `jump` steps on from x.
int32_t Draw(const Jump& jump, uint32_t x) {
    return static_cast<int32_t>(((jump.a * x + jump.c) >> 16) & kUniformMask);
}

}  // namespace

static_assert(GaussianRandomGenerator::kBatchRoom >= noisesine::PolarBatchRoom(GaussianRandomGenerator::kAttempts));
static_assert(GaussianRandomGenerator::kAttempts <= noisesine::kMaxPolarAttempts);

// The seeds come sixteen at a time from the last one, so the multiplications do
// not wait on each other; the polar method then runs in the widest registers
// the processor has. Every step but the logarithm rounds as the one-at-a-time
// method does.
void GaussianRandomGenerator::Refill() {
    static_assert(2 * kAttempts % kDrawsPerSeed == 0);
    alignas(64) int32_t firstDraws[kAttempts], secondDraws[kAttempts];
    uint32_t x = seed_;
    for (uint32_t j = 0; j < kAttempts; j += kDrawsPerSeed / 2) {
        for (uint32_t k = 0; k < kDrawsPerSeed / 2; ++k) {
            firstDraws[j + k] = Draw(kJumps[2 * k], x);
            secondDraws[j + k] = Draw(kJumps[2 * k + 1], x);
        }
        x = kJumps[kDrawsPerSeed - 1].a * x + kJumps[kDrawsPerSeed - 1].c;
    }
    seed_ = x;
    next_ = 0;
    count_ = WidestNoiseAndSineLanes().polarGaussians(firstDraws, secondDraws, kAttempts, batch_);
}

void GaussianRandomGenerator::Fill(double* target, uint64_t count, uint64_t stride) {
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
