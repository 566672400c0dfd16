#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace nwsinger2 {

// Two double lanes in plain SSE2 registers, the register kind every x86-64
// processor has; for the lane math and the kernels written over it.
struct Sse2Lanes {
    using Vec = __m128d;
    using Int = __m128i;  // one 32-bit integer a lane, in the low half
    using Mask = __m128d;
    // No instruction packs the chosen lanes together.
    static constexpr bool kCompresses = false;
    // Sixteen 32-bit products a time are left to plain code.
    static constexpr bool kMultipliesWords = false;
    static constexpr int kWidth = 2;

    static Vec Set1(double v) { return _mm_set1_pd(v); }
    static Vec Zero() { return _mm_setzero_pd(); }
    static Vec FromBits(uint64_t bits) { return _mm_castsi128_pd(_mm_set1_epi64x(static_cast<int64_t>(bits))); }
    static Vec Iota() { return _mm_set_pd(1.0, 0.0); }
    static Vec Load(const double* p) { return _mm_load_pd(p); }
    static Vec LoadUnaligned(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, Vec v) { _mm_store_pd(p, v); }
    static void StoreUnaligned(double* p, Vec v) { _mm_storeu_pd(p, v); }
    static Vec FromInt32(const int32_t* p) {
        return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    // p[2i] = a[i], p[2i + 1] = b[i].
    static void StoreInterleaved(double* p, Vec a, Vec b) {
        _mm_storeu_pd(p, _mm_unpacklo_pd(a, b));
        _mm_storeu_pd(p + 2, _mm_unpackhi_pd(a, b));
    }

    // p[3i] = a[i], p[3i + 1] = b[i], p[3i + 2] = c[i].
    static void StoreTriplets(double* p, Vec a, Vec b, Vec c) {
        _mm_storeu_pd(p, _mm_unpacklo_pd(a, b));
        _mm_storeu_pd(p + 2, _mm_shuffle_pd(c, a, 2));
        _mm_storeu_pd(p + 4, _mm_unpackhi_pd(b, c));
    }

    // Two lanes to and from single precision, rounded as a plain conversion rounds.
    static void StoreSingle(float* p, Vec v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), _mm_cvtpd_ps(v)); }
    static Vec LoadSingle(const float* p) {
        return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))));
    }

    static Vec Add(Vec x, Vec y) { return _mm_add_pd(x, y); }
    static Vec Sub(Vec x, Vec y) { return _mm_sub_pd(x, y); }
    static Vec Mul(Vec x, Vec y) { return _mm_mul_pd(x, y); }
    static Vec Div(Vec x, Vec y) { return _mm_div_pd(x, y); }
    static Vec Sqrt(Vec x) { return _mm_sqrt_pd(x); }
    static Vec Min(Vec x, Vec y) { return _mm_min_pd(x, y); }
    static Vec Max(Vec x, Vec y) { return _mm_max_pd(x, y); }
    static Vec And(Vec x, Vec y) { return _mm_and_pd(x, y); }
    static Vec Or(Vec x, Vec y) { return _mm_or_pd(x, y); }
    static Vec Xor(Vec x, Vec y) { return _mm_xor_pd(x, y); }

    static Mask Greater(Vec x, Vec y) { return _mm_cmpgt_pd(x, y); }
    static Vec Select(Mask mask, Vec ifSet, Vec ifClear) {
        return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
    }

    // The exponent field (sign bit above it) as a double.
    static Vec BiasedExponent(Vec x) {
        const __m128i shifted = _mm_srli_epi64(_mm_castpd_si128(x), 52);
        return _mm_cvtepi32_pd(_mm_shuffle_epi32(shifted, _MM_SHUFFLE(3, 3, 2, 0)));
    }
    // Rounded to the nearest, ties to even.
    static Int RoundToInt(Vec x) { return _mm_cvtpd_epi32(x); }
    static Vec ToDouble(Int n) { return _mm_cvtepi32_pd(n); }
    // 2^k for k within the normal exponents.
    static Vec PowerOfTwo(Int k) {
        const __m128i biased = Widen(_mm_add_epi32(k, _mm_set1_epi32(1023)));
        return _mm_castsi128_pd(_mm_slli_epi64(_mm_srli_epi64(biased, 32), 52));
    }
    static Mask OddLanes(Int n) {
        const __m128i one = _mm_set1_epi32(1);
        return _mm_castsi128_pd(_mm_cmpeq_epi32(_mm_and_si128(Widen(n), one), one));
    }
    // The sign bit where n is odd.
    static Vec SignOfFirstBit(Int n) {
        return _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(Widen(n), _mm_set1_epi64x(1)), 63));
    }
    // The sign bit where bit 1 of n + add is set.
    static Vec SignOfSecondBit(Int n, int64_t add) {
        const __m128i sum = _mm_add_epi64(Widen(n), _mm_set1_epi64x(add));
        return _mm_castsi128_pd(_mm_slli_epi64(_mm_and_si128(sum, _mm_set1_epi64x(2)), 62));
    }

private:
    // Each lane's integer in both halves of its 64 bits.
    static __m128i Widen(Int low) { return _mm_unpacklo_epi32(low, low); }
};

}  // namespace nwsinger2
