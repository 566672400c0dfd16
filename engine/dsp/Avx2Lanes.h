#pragma once

#include <immintrin.h>

#include <cstdint>

namespace nwsinger2 {

// Four double lanes in AVX2 registers. Include only in files built with
// AVX2 enabled and no fused multiply-add, and call what they define only
// where the processor has AVX2.
struct Avx2Lanes {
    using Vec = __m256d;
    using Int = __m128i;  // one 32-bit integer a lane
    using Mask = __m256d;
    // No instruction packs the chosen lanes together.
    static constexpr bool kCompresses = false;
    // Sixteen 32-bit products a time are left to plain code.
    static constexpr bool kMultipliesWords = false;
    static constexpr int kWidth = 4;

    static Vec Set1(double v) { return _mm256_set1_pd(v); }
    static Vec Zero() { return _mm256_setzero_pd(); }
    static Vec FromBits(uint64_t bits) { return _mm256_castsi256_pd(_mm256_set1_epi64x(static_cast<int64_t>(bits))); }
    static Vec Iota() { return _mm256_setr_pd(0.0, 1.0, 2.0, 3.0); }
    static Vec Load(const double* p) { return _mm256_load_pd(p); }
    static Vec LoadUnaligned(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, Vec v) { _mm256_store_pd(p, v); }
    static void StoreUnaligned(double* p, Vec v) { _mm256_storeu_pd(p, v); }
    static Vec FromInt32(const int32_t* p) {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    // p[2i] = a[i], p[2i + 1] = b[i].
    static void StoreInterleaved(double* p, Vec a, Vec b) {
        const __m256d low = _mm256_unpacklo_pd(a, b), high = _mm256_unpackhi_pd(a, b);
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(low, high, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(low, high, 0x31));
    }

    // p[3i] = a[i], p[3i + 1] = b[i], p[3i + 2] = c[i]: each half as two lanes.
    static void StoreTriplets(double* p, Vec a, Vec b, Vec c) {
        const __m128d a0 = _mm256_castpd256_pd128(a), b0 = _mm256_castpd256_pd128(b), c0 = _mm256_castpd256_pd128(c);
        const __m128d a1 = _mm256_extractf128_pd(a, 1), b1 = _mm256_extractf128_pd(b, 1);
        const __m128d c1 = _mm256_extractf128_pd(c, 1);
        _mm_storeu_pd(p, _mm_unpacklo_pd(a0, b0));
        _mm_storeu_pd(p + 2, _mm_shuffle_pd(c0, a0, 2));
        _mm_storeu_pd(p + 4, _mm_unpackhi_pd(b0, c0));
        _mm_storeu_pd(p + 6, _mm_unpacklo_pd(a1, b1));
        _mm_storeu_pd(p + 8, _mm_shuffle_pd(c1, a1, 2));
        _mm_storeu_pd(p + 10, _mm_unpackhi_pd(b1, c1));
    }

    // Four lanes to and from single precision, rounded as a plain conversion rounds.
    static void StoreSingle(float* p, Vec v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
    static Vec LoadSingle(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }

    static Vec Add(Vec x, Vec y) { return _mm256_add_pd(x, y); }
    static Vec Sub(Vec x, Vec y) { return _mm256_sub_pd(x, y); }
    static Vec Mul(Vec x, Vec y) { return _mm256_mul_pd(x, y); }
    static Vec Div(Vec x, Vec y) { return _mm256_div_pd(x, y); }
    static Vec Sqrt(Vec x) { return _mm256_sqrt_pd(x); }
    static Vec Min(Vec x, Vec y) { return _mm256_min_pd(x, y); }
    static Vec Max(Vec x, Vec y) { return _mm256_max_pd(x, y); }
    static Vec And(Vec x, Vec y) { return _mm256_and_pd(x, y); }
    static Vec Or(Vec x, Vec y) { return _mm256_or_pd(x, y); }
    static Vec Xor(Vec x, Vec y) { return _mm256_xor_pd(x, y); }

    static Mask Greater(Vec x, Vec y) { return _mm256_cmp_pd(x, y, _CMP_GT_OS); }
    static Vec Select(Mask mask, Vec ifSet, Vec ifClear) { return _mm256_blendv_pd(ifClear, ifSet, mask); }

    // The exponent field (sign bit above it) as a double.
    static Vec BiasedExponent(Vec x) {
        const __m256i shifted = _mm256_srli_epi64(_mm256_castpd_si256(x), 52);
        const __m256i lowHalves = _mm256_permutevar8x32_epi32(shifted, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        return _mm256_cvtepi32_pd(_mm256_castsi256_si128(lowHalves));
    }
    // Rounded to the nearest, ties to even.
    static Int RoundToInt(Vec x) { return _mm256_cvtpd_epi32(x); }
    static Vec ToDouble(Int n) { return _mm256_cvtepi32_pd(n); }
    // 2^k for k within the normal exponents.
    static Vec PowerOfTwo(Int k) {
        const __m256i biased = _mm256_cvtepi32_epi64(_mm_add_epi32(k, _mm_set1_epi32(1023)));
        return _mm256_castsi256_pd(_mm256_slli_epi64(biased, 52));
    }
    static Mask OddLanes(Int n) {
        const __m256i one = _mm256_set1_epi64x(1);
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(_mm256_cvtepi32_epi64(n), one), one));
    }
    // The sign bit where n is odd.
    static Vec SignOfFirstBit(Int n) {
        const __m256i odd = _mm256_and_si256(_mm256_cvtepi32_epi64(n), _mm256_set1_epi64x(1));
        return _mm256_castsi256_pd(_mm256_slli_epi64(odd, 63));
    }
    // The sign bit where bit 1 of n + add is set.
    static Vec SignOfSecondBit(Int n, int64_t add) {
        const __m256i sum = _mm256_add_epi64(_mm256_cvtepi32_epi64(n), _mm256_set1_epi64x(add));
        return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_and_si256(sum, _mm256_set1_epi64x(2)), 62));
    }
};

}  // namespace nwsinger2
