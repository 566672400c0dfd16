#pragma once

#include <cstdint>

#include "engine/dsp/LaneMath.h"

// The per-sample work of the noise and pitch features, written once over a
// register kind V and built for each width the processor may offer.
namespace nwsinger2::noisesine {

// The classic linear congruential generator, x' = x * 1103515245 + 12345
// (mod 2^32), whose uniform integer is bits 16 to 30 of each new x.
constexpr uint32_t kClassicMultiplier = 1103515245u;
constexpr uint32_t kClassicIncrement = 12345u;
constexpr uint32_t kClassicUniformMask = 0x7fff;
// Draws made from one seed, x[n + k] = a_k x[n] + c_k for k = 1 .. 16:
// multiplications that do not wait on each other.
constexpr uint32_t kDrawsPerSeed = 16;

struct ClassicJumps {
    uint32_t a[kDrawsPerSeed];
    uint32_t c[kDrawsPerSeed];
};

constexpr ClassicJumps MakeClassicJumps() {
    ClassicJumps jumps{};
    uint32_t a = 1, c = 0;
    for (uint32_t k = 0; k < kDrawsPerSeed; ++k) {
        a *= kClassicMultiplier;
        c = c * kClassicMultiplier + kClassicIncrement;
        jumps.a[k] = a;
        jumps.c[k] = c;
    }
    return jumps;
}

constexpr ClassicJumps kClassicJumps = MakeClassicJumps();

// The next 2 attempts uniform integers from seed, which moves on past them:
// the j-th attempt's pair at firstDraws[j] and secondDraws[j]. attempts is a
// whole number of half-seeds (8).
template <class V>
void ClassicDraws(uint32_t& seed, uint32_t attempts, int32_t* firstDraws, int32_t* secondDraws) {
    constexpr uint32_t kPairsPerSeed = kDrawsPerSeed / 2;
    const ClassicJumps& jumps = kClassicJumps;
    uint32_t x = seed;
    for (uint32_t j = 0; j < attempts; j += kPairsPerSeed) {
        if constexpr (V::kMultipliesWords) {
            V::SixteenDraws(x, jumps.a, jumps.c, kClassicUniformMask, firstDraws + j, secondDraws + j);
        } else {
            for (uint32_t k = 0; k < kPairsPerSeed; ++k) {
                firstDraws[j + k] =
                    static_cast<int32_t>(((jumps.a[2 * k] * x + jumps.c[2 * k]) >> 16) & kClassicUniformMask);
                secondDraws[j + k] =
                    static_cast<int32_t>(((jumps.a[2 * k + 1] * x + jumps.c[2 * k + 1]) >> 16) & kClassicUniformMask);
            }
        }
        x = jumps.a[kDrawsPerSeed - 1] * x + jumps.c[kDrawsPerSeed - 1];
    }
    seed = x;
}

// Attempts a polar batch may hold.
constexpr uint32_t kMaxPolarAttempts = 128;
// Room a polar batch of `attempts` needs at `out`.
constexpr uint32_t PolarBatchRoom(uint32_t attempts) {
    return 2 * (attempts + 8);
}

// The polar method over the classic generator from seed, which moves on
// past the draws used: attempts pairs of uniform integers u in [0, 32767],
// r = 2 u / 32767 - 1; pairs with 0 < r1^2 + r2^2 = s <= 1 are kept, in
// order, and give r1 f and r2 f with f = sqrt(-2 log(s) / s). attempts is a
// whole number of registers and of half-seeds. Returns how many values went
// to out.
template <class V>
uint32_t PolarGaussians(uint32_t& seed, uint32_t attempts, double* out) {
    alignas(64) int32_t firstDraws[kMaxPolarAttempts], secondDraws[kMaxPolarAttempts];
    ClassicDraws<V>(seed, attempts, firstDraws, secondDraws);
    using Vec = typename V::Vec;
    constexpr uint32_t kWidth = V::kWidth;
    alignas(64) double r1[kMaxPolarAttempts], r2[kMaxPolarAttempts];
    const Vec scale = V::Set1(32767.0), one = V::Set1(1.0);
    for (uint32_t j = 0; j < attempts; j += kWidth) {
        const Vec q1 = V::Div(V::FromInt32(firstDraws + j), scale);
        const Vec q2 = V::Div(V::FromInt32(secondDraws + j), scale);
        V::Store(r1 + j, V::Sub(V::Add(q1, q1), one));
        V::Store(r2 + j, V::Sub(V::Add(q2, q2), one));
    }

    // Spare slots past the kept pairs fill the last register.
    alignas(64) double first[kMaxPolarAttempts + kWidth], second[kMaxPolarAttempts + kWidth],
        radius[kMaxPolarAttempts + kWidth];
    uint32_t kept = 0;
    if constexpr (V::kCompresses) {
        const Vec zero = V::Zero();
        for (uint32_t j = 0; j < attempts; j += kWidth) {
            const Vec a = V::Load(r1 + j), b = V::Load(r2 + j);
            const Vec s = V::Add(V::Mul(a, a), V::Mul(b, b));
            const auto inside = V::And(V::LessOrEqual(s, one), V::NotEqual(s, zero));
            V::CompressStore(first + kept, inside, a);
            V::CompressStore(second + kept, inside, b);
            kept += V::CompressStore(radius + kept, inside, s);
        }
    } else {
        // Rejected pairs are overwritten by the next one instead of
        // branched around.
        for (uint32_t j = 0; j < attempts; ++j) {
            const double s = r1[j] * r1[j] + r2[j] * r2[j];
            first[kept] = r1[j];
            second[kept] = r2[j];
            radius[kept] = s;
            kept += static_cast<uint32_t>(s <= 1.0 && s != 0.0);
        }
    }
    for (uint32_t j = kept; j < kept + kWidth; ++j) first[j] = second[j] = radius[j] = 1.0;

    const Vec minusTwo = V::Set1(-2.0);
    for (uint32_t j = 0; j < kept; j += kWidth) {
        const Vec s = V::Load(radius + j);
        const Vec factor = V::Sqrt(V::Div(V::Mul(minusTwo, lanemath::Log<V>(s)), s));
        V::StoreInterleaved(out + 2 * j, V::Mul(V::Load(first + j), factor), V::Mul(V::Load(second + j), factor));
    }
    return 2 * kept;
}

// Room VoicedSines needs at `sines` for `period` samples.
constexpr uint64_t SineRoom(uint64_t period) {
    return period + 16;
}

// sin(start + offset_l) for l in [0, period), offset_l the phase the pitch
// adds over samples 0 .. l - 1 while it glides linearly from f0 by slope a
// sample: step (l f0 + slope l (l - 1) / 2), step being 2 pi / sampling
// rate. start is taken within (-pi, pi]; start + every offset must stay
// below lanemath::kSinCosLimit. Two registers a round, so that one's series
// fills the other's waits.
template <class V>
void VoicedSines(double start, double f0, double slope, double step, uint64_t period, double* sines) {
    using Vec = typename V::Vec;
    const Vec phase = V::Set1(start);
    const Vec pitch = V::Set1(f0), glide = V::Set1(slope), stride = V::Set1(step);
    const Vec one = V::Set1(1.0), half = V::Set1(0.5);
    const auto sinesFrom = [&](uint64_t l) __attribute__((always_inline)) {
        const Vec index = V::Add(V::Set1(static_cast<double>(l)), V::Iota());
        const Vec pairs = V::Mul(V::Mul(index, V::Sub(index, one)), half);
        const Vec offset = V::Mul(V::Add(V::Mul(pitch, index), V::Mul(glide, pairs)), stride);
        V::StoreUnaligned(sines + l, lanemath::Sin<V>(V::Add(phase, offset)));
    };
    for (uint64_t l = 0; l < period; l += 2 * V::kWidth) {
        sinesFrom(l);
        sinesFrom(l + V::kWidth);
    }
}

// The sample features of one frame: out[3l] = noise[l], out[3l + 1] =
// sines[l] and out[3l + 2] = 1 where voiced (sines given), 0 and 0 where not.
template <class V>
void WriteSamples(const double* noise, const double* sines, uint64_t count, double* out) {
    using Vec = typename V::Vec;
    const Vec zero = V::Zero();
    const Vec flag = sines != nullptr ? V::Set1(1.0) : zero;
    uint64_t l = 0;
    for (; l + V::kWidth <= count; l += V::kWidth) {
        const Vec sine = sines != nullptr ? V::LoadUnaligned(sines + l) : zero;
        V::StoreTriplets(out + 3 * l, V::LoadUnaligned(noise + l), sine, flag);
    }
    for (; l < count; ++l) {
        out[3 * l] = noise[l];
        out[3 * l + 1] = sines != nullptr ? sines[l] : 0.0;
        out[3 * l + 2] = sines != nullptr ? 1.0 : 0.0;
    }
}

}  // namespace nwsinger2::noisesine
