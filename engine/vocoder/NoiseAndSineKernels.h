#pragma once

#include <cstdint>

#include "engine/dsp/LaneMath.h"

// The per-sample work of the noise and pitch features, written once over a
// register kind V and built for each width the processor may offer.
namespace nwsinger2::noisesine {

// Attempts a polar batch may hold.
constexpr uint32_t kMaxPolarAttempts = 128;
// Room a polar batch of `attempts` needs at `out`.
constexpr uint32_t PolarBatchRoom(uint32_t attempts) {
    return 2 * (attempts + 8);
}

// The polar method over uniform draws: draws[2j] and draws[2j + 1] are the
// j-th attempt's pair of integers in [0, 32767], r = 2 u / 32767 - 1; pairs
// with 0 < r1^2 + r2^2 = s <= 1 are kept, in order, and give r1 f and r2 f
// with f = sqrt(-2 log(s) / s). Returns how many values went to out.
template <class V>
uint32_t PolarGaussians(const int32_t* draws, uint32_t attempts, double* out) {
    using Vec = typename V::Vec;
    constexpr uint32_t kWidth = V::kWidth;
    alignas(64) double r[2 * kMaxPolarAttempts];
    const Vec scale = V::Set1(32767.0), one = V::Set1(1.0);
    for (uint32_t i = 0; i < 2 * attempts; i += kWidth) {
        const Vec q = V::Div(V::FromInt32(draws + i), scale);
        V::Store(r + i, V::Sub(V::Add(q, q), one));
    }

    // Rejected pairs are overwritten by the next one instead of branched
    // around; spare slots past the kept pairs fill the last register.
    alignas(64) double first[kMaxPolarAttempts + kWidth], second[kMaxPolarAttempts + kWidth],
        radius[kMaxPolarAttempts + kWidth];
    uint32_t kept = 0;
    for (uint32_t j = 0; j < attempts; ++j) {
        const double r1 = r[2 * j], r2 = r[2 * j + 1];
        const double s = r1 * r1 + r2 * r2;
        first[kept] = r1;
        second[kept] = r2;
        radius[kept] = s;
        kept += static_cast<uint32_t>(s <= 1.0 && s != 0.0);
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
    return period + 8;
}

// sin(start + offset_l) for l in [0, period), offset_l the phase the pitch
// adds over samples 0 .. l - 1 while it glides linearly from f0 by slope a
// sample: step (l f0 + slope l (l - 1) / 2), step being 2 pi / sampling
// rate. Every offset must stay below lanemath::kSinCosLimit.
template <class V>
void VoicedSines(double sinStart, double cosStart, double f0, double slope, double step, uint64_t period,
                 double* sines) {
    using Vec = typename V::Vec;
    const Vec startSine = V::Set1(sinStart), startCosine = V::Set1(cosStart);
    const Vec pitch = V::Set1(f0), glide = V::Set1(slope), stride = V::Set1(step);
    const Vec one = V::Set1(1.0), half = V::Set1(0.5);
    for (uint64_t l = 0; l < period; l += V::kWidth) {
        const Vec index = V::Add(V::Set1(static_cast<double>(l)), V::Iota());
        const Vec pairs = V::Mul(V::Mul(index, V::Sub(index, one)), half);
        const Vec offset = V::Mul(V::Add(V::Mul(pitch, index), V::Mul(glide, pairs)), stride);
        Vec sine, cosine;
        lanemath::SinCos<V>(offset, sine, cosine);
        V::StoreUnaligned(sines + l, V::Add(V::Mul(startSine, cosine), V::Mul(startCosine, sine)));
    }
}

}  // namespace nwsinger2::noisesine
