#pragma once

#include <immintrin.h>

#include <cstdint>

namespace nwsinger2 {

// Eight double lanes in AVX-512 registers (the foundation set alone). Include
// only in files built with AVX-512F enabled and no fused multiply-add, and
// call what they define only where the processor has AVX-512F.
struct Avx512Lanes {
    using Vec = __m512d;
    using Int = __m256i;  // one 32-bit integer a lane
    using Mask = __mmask8;
    static constexpr int kWidth = 8;
    static constexpr bool kCompresses = true;
    static constexpr bool kMultipliesWords = true;

    static Vec Set1(double v) { return _mm512_set1_pd(v); }
    static Vec Zero() { return _mm512_setzero_pd(); }
    static Vec FromBits(uint64_t bits) { return _mm512_castsi512_pd(_mm512_set1_epi64(static_cast<int64_t>(bits))); }
    static Vec Iota() { return _mm512_setr_pd(0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0); }
    static Vec Load(const double* p) { return _mm512_load_pd(p); }
    static Vec LoadUnaligned(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, Vec v) { _mm512_store_pd(p, v); }
    static void StoreUnaligned(double* p, Vec v) { _mm512_storeu_pd(p, v); }
    static Vec FromInt32(const int32_t* p) {
        return _mm512_cvtepi32_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    }
    // p[2i] = a[i], p[2i + 1] = b[i].
    static void StoreInterleaved(double* p, Vec a, Vec b) {
        const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11);
        const __m512i high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
        _mm512_storeu_pd(p, _mm512_permutex2var_pd(a, low, b));
        _mm512_storeu_pd(p + 8, _mm512_permutex2var_pd(a, high, b));
    }

    // p[3i] = a[i], p[3i + 1] = b[i], p[3i + 2] = c[i]: a and b laid out
    // first, then c put into the gaps (indices 8 and up pick the second
    // operand).
    static void StoreTriplets(double* p, Vec a, Vec b, Vec c) {
        const Vec ab0 = _mm512_permutex2var_pd(a, _mm512_setr_epi64(0, 8, 0, 1, 9, 0, 2, 10), b);
        const Vec ab1 = _mm512_permutex2var_pd(a, _mm512_setr_epi64(0, 3, 11, 0, 4, 12, 0, 5), b);
        const Vec ab2 = _mm512_permutex2var_pd(a, _mm512_setr_epi64(13, 0, 6, 14, 0, 7, 15, 0), b);
        _mm512_storeu_pd(p, _mm512_permutex2var_pd(ab0, _mm512_setr_epi64(0, 1, 8, 3, 4, 9, 6, 7), c));
        _mm512_storeu_pd(p + 8, _mm512_permutex2var_pd(ab1, _mm512_setr_epi64(10, 1, 2, 11, 4, 5, 12, 7), c));
        _mm512_storeu_pd(p + 16, _mm512_permutex2var_pd(ab2, _mm512_setr_epi64(0, 13, 2, 3, 14, 5, 6, 15), c));
    }

    // Eight lanes to and from single precision, rounded as a plain conversion rounds.
    static void StoreSingle(float* p, Vec v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
    static Vec LoadSingle(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }

    static Vec Add(Vec x, Vec y) { return _mm512_add_pd(x, y); }
    static Vec Sub(Vec x, Vec y) { return _mm512_sub_pd(x, y); }
    static Vec Mul(Vec x, Vec y) { return _mm512_mul_pd(x, y); }
    static Vec Div(Vec x, Vec y) { return _mm512_div_pd(x, y); }
    static Vec Sqrt(Vec x) { return _mm512_sqrt_pd(x); }
    static Vec Min(Vec x, Vec y) { return _mm512_min_pd(x, y); }
    static Vec Max(Vec x, Vec y) { return _mm512_max_pd(x, y); }
    static Vec And(Vec x, Vec y) { return Bits(_mm512_and_si512(Bits(x), Bits(y))); }
    static Vec Or(Vec x, Vec y) { return Bits(_mm512_or_si512(Bits(x), Bits(y))); }
    static Vec Xor(Vec x, Vec y) { return Bits(_mm512_xor_si512(Bits(x), Bits(y))); }

    static Mask Greater(Vec x, Vec y) { return _mm512_cmp_pd_mask(x, y, _CMP_GT_OS); }
    static Mask LessOrEqual(Vec x, Vec y) { return _mm512_cmp_pd_mask(x, y, _CMP_LE_OS); }
    static Mask NotEqual(Vec x, Vec y) { return _mm512_cmp_pd_mask(x, y, _CMP_NEQ_UQ); }
    static Mask And(Mask x, Mask y) { return static_cast<Mask>(x & y); }
    // ((a[k] x + c[k]) >> 16) & mask for k < 16 (mod 2^32), the even k to
    // first and the odd ones to second.
    static void SixteenDraws(uint32_t x, const uint32_t* a, const uint32_t* c, uint32_t mask, int32_t* first,
                             int32_t* second) {
        const __m512i product = _mm512_mullo_epi32(_mm512_loadu_si512(a), _mm512_set1_epi32(static_cast<int>(x)));
        const __m512i next = _mm512_add_epi32(product, _mm512_loadu_si512(c));
        const __m512i draws = _mm512_and_si512(_mm512_srli_epi32(next, 16), _mm512_set1_epi32(static_cast<int>(mask)));
        // Each 64-bit lane holds an even draw below an odd one.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(first), _mm512_cvtepi64_epi32(draws));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(second), _mm512_cvtepi64_epi32(_mm512_srli_epi64(draws, 32)));
    }
    // The chosen lanes of v, in order, at p (a whole register is written);
    // returns how many there are.
    static uint32_t CompressStore(double* p, Mask chosen, Vec v) {
        _mm512_storeu_pd(p, _mm512_maskz_compress_pd(chosen, v));
        return static_cast<uint32_t>(__builtin_popcount(chosen));
    }
    static Vec Select(Mask mask, Vec ifSet, Vec ifClear) { return _mm512_mask_blend_pd(mask, ifClear, ifSet); }

    // The exponent field (sign bit above it) as a double.
    static Vec BiasedExponent(Vec x) {
        return _mm512_cvtepi32_pd(_mm512_cvtepi64_epi32(_mm512_srli_epi64(Bits(x), 52)));
    }
    // Rounded to the nearest, ties to even.
    static Int RoundToInt(Vec x) { return _mm512_cvtpd_epi32(x); }
    static Vec ToDouble(Int n) { return _mm512_cvtepi32_pd(n); }
    // 2^k for k within the normal exponents.
    static Vec PowerOfTwo(Int k) {
        const __m512i biased = _mm512_cvtepi32_epi64(_mm256_add_epi32(k, _mm256_set1_epi32(1023)));
        return Bits(_mm512_slli_epi64(biased, 52));
    }
    static Mask OddLanes(Int n) { return _mm512_test_epi64_mask(_mm512_cvtepi32_epi64(n), _mm512_set1_epi64(1)); }
    // The sign bit where n is odd.
    static Vec SignOfFirstBit(Int n) {
        return Bits(_mm512_slli_epi64(_mm512_and_si512(_mm512_cvtepi32_epi64(n), _mm512_set1_epi64(1)), 63));
    }
    // The sign bit where bit 1 of n + add is set.
    static Vec SignOfSecondBit(Int n, int64_t add) {
        const __m512i sum = _mm512_add_epi64(_mm512_cvtepi32_epi64(n), _mm512_set1_epi64(add));
        return Bits(_mm512_slli_epi64(_mm512_and_si512(sum, _mm512_set1_epi64(2)), 62));
    }

private:
    static __m512i Bits(Vec x) { return _mm512_castpd_si512(x); }
    static Vec Bits(__m512i x) { return _mm512_castsi512_pd(x); }
};

}  // namespace nwsinger2
