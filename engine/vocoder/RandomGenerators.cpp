#include "engine/vocoder/RandomGenerators.h"

#include <emmintrin.h>

#include <algorithm>

#include "engine/dsp/Sse2Math.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;
constexpr uint32_t kUniformMask = 0x7fff;
constexpr double kUniformScale = 32767.0;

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

// The seeds come four at a time from the last one, so the multiplications do
// not wait on each other; the pairs outside the unit circle are dropped
// without branching; the logarithms, square roots and divisions then run two
// lanes at a time. Every step but the logarithm rounds as the one-at-a-time
// method does.
void GaussianRandomGenerator::Refill() {
    constexpr uint32_t uniforms = 2 * kAttempts;
    alignas(16) int32_t draws[uniforms];
    uint32_t x = seed_;
    for (uint32_t i = 0; i < uniforms; i += 4) {
        for (int k = 0; k < 4; ++k)
            draws[i + k] = static_cast<int32_t>(((kJumps[k].a * x + kJumps[k].c) >> 16) & kUniformMask);
        x = kJumps[3].a * x + kJumps[3].c;
    }
    seed_ = x;

    alignas(16) double r[uniforms];
    const __m128d scale = _mm_set1_pd(kUniformScale);
    const __m128d one = _mm_set1_pd(1.0);
    for (uint32_t i = 0; i < uniforms; i += 2) {
        const __m128d u = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(draws + i)));
        const __m128d q = _mm_div_pd(u, scale);
        _mm_store_pd(r + i, _mm_sub_pd(_mm_add_pd(q, q), one));
    }

    // One spare slot past the kept pairs, so the lanes can run in twos.
    alignas(16) double first[kAttempts + 1], second[kAttempts + 1], radius[kAttempts + 1];
    uint32_t kept = 0;
    for (uint32_t j = 0; j < kAttempts; ++j) {
        const double r1 = r[2 * j], r2 = r[2 * j + 1];
        const double s = r1 * r1 + r2 * r2;
        first[kept] = r1;
        second[kept] = r2;
        radius[kept] = s;
        kept += static_cast<uint32_t>(s <= 1.0 && s != 0.0);
    }
    first[kept] = second[kept] = radius[kept] = 1.0;

    const __m128d minusTwo = _mm_set1_pd(-2.0);
    for (uint32_t j = 0; j < kept; j += 2) {
        const __m128d s = _mm_load_pd(radius + j);
        const __m128d factor = _mm_sqrt_pd(_mm_div_pd(_mm_mul_pd(minusTwo, sse2math::Log(s)), s));
        const __m128d a = _mm_mul_pd(_mm_load_pd(first + j), factor);
        const __m128d b = _mm_mul_pd(_mm_load_pd(second + j), factor);
        _mm_store_pd(batch_ + 2 * j, _mm_unpacklo_pd(a, b));
        _mm_store_pd(batch_ + 2 * j + 2, _mm_unpackhi_pd(a, b));
    }
    next_ = 0;
    count_ = 2 * kept;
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
