/*
 * Adds gain-weighted source arrays into a target, in loops that step down from several registers
 * at a time to single elements. V supplies the register type, its width and the unaligned loads
 * and stores, so no array needs alignment.
 */
#pragma once

#include <cstdint>

// The loops behind AddScaled and AddScaledSum over a register kind V. Every
// element gets the same multiply, then add, whatever the width, so every
// width gives the same result to the bit.
namespace nwsinger2::scaledadd {

template <class V>
void Run(double* target, double gain, const double* source, uint64_t count) {
    using Vec = typename V::Vec;
    constexpr uint64_t kWidth = V::kWidth;
    const Vec g = V::Set1(gain);
    uint64_t k = 0;
    // With kWidth 2 and count 7, one pass covers elements 0 to 3 and the plain loop below does 4,
    // 5 and 6.
    for (; k + 2 * kWidth <= count; k += 2 * kWidth) {
        const Vec a = V::Add(V::LoadUnaligned(target + k), V::Mul(g, V::LoadUnaligned(source + k)));
        const Vec b = V::Add(V::LoadUnaligned(target + k + kWidth), V::Mul(g, V::LoadUnaligned(source + k + kWidth)));
        V::StoreUnaligned(target + k, a);
        V::StoreUnaligned(target + k + kWidth, b);
    }
    for (; k < count; ++k) target[k] += gain * source[k];
}

template <class V>
void Sum(double* target, const double* gains, const double* const* sources, uint64_t sourceCount, uint64_t count) {
    using Vec = typename V::Vec;
    constexpr uint64_t kWidth = V::kWidth;
    uint64_t k = 0;
    // Four registers at a time, so that their chains of adds overlap.
    for (; k + 4 * kWidth <= count; k += 4 * kWidth) {
        Vec t0 = V::LoadUnaligned(target + k), t1 = V::LoadUnaligned(target + k + kWidth);
        Vec t2 = V::LoadUnaligned(target + k + 2 * kWidth), t3 = V::LoadUnaligned(target + k + 3 * kWidth);
        // The sums stay in registers until every source is in. The sources must be taken in order,
        // since each add rounds and another order could change the last bits.
        for (uint64_t s = 0; s < sourceCount; ++s) {
            const Vec g = V::Set1(gains[s]);
            const double* source = sources[s] + k;
            t0 = V::Add(t0, V::Mul(g, V::LoadUnaligned(source)));
            t1 = V::Add(t1, V::Mul(g, V::LoadUnaligned(source + kWidth)));
            t2 = V::Add(t2, V::Mul(g, V::LoadUnaligned(source + 2 * kWidth)));
            t3 = V::Add(t3, V::Mul(g, V::LoadUnaligned(source + 3 * kWidth)));
        }
        V::StoreUnaligned(target + k, t0);
        V::StoreUnaligned(target + k + kWidth, t1);
        V::StoreUnaligned(target + k + 2 * kWidth, t2);
        V::StoreUnaligned(target + k + 3 * kWidth, t3);
    }
    // With kWidth 2 and count 13, the loop above ends at k = 8, this one takes 8 to 11, and
    // element 12 is left to the plain loop.
    for (; k + kWidth <= count; k += kWidth) {
        Vec t = V::LoadUnaligned(target + k);
        for (uint64_t s = 0; s < sourceCount; ++s)
            t = V::Add(t, V::Mul(V::Set1(gains[s]), V::LoadUnaligned(sources[s] + k)));
        V::StoreUnaligned(target + k, t);
    }
    // With no sources, each value is written back as it was read.
    for (; k < count; ++k) {
        double t = target[k];
        for (uint64_t s = 0; s < sourceCount; ++s) t += gains[s] * sources[s][k];
        target[k] = t;
    }
}

}  // namespace nwsinger2::scaledadd
