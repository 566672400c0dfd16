#pragma once

#include <emmintrin.h>

#include <cstdint>

// Logarithm, exponential, sine and cosine two lanes at a time in plain SSE2
// registers, for loops that would otherwise call the C library once a value.
// Each is within two units in the last place of the correctly rounded result
// over the range it states (the tests measure it against the C library).
namespace nwsinger2::sse2math {

namespace detail {

constexpr double Factorial(int n) {
    double f = 1.0;
    for (int k = 2; k <= n; ++k) f *= k;  // exact up to 18!
    return f;
}

// log 2 and pi / 2 split so that a small integer times the high part is exact.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 0.63661977236758134308;
constexpr double kInverseLn2 = 1.44269504088896338700;
constexpr double kSqrt2 = 1.41421356237309504880;
// exp(x) overflows past 709.78 and loses all precision below -708.
constexpr double kExpLimit = 708.0;

// Series coefficients, worked out at compile time: entry k of kExpTerms is
// 1/k!, of kAtanhTerms 2/(2k + 3), of kSineTerms and kCosineTerms the
// alternating 1/(2k + 1)! and 1/(2k)!.
template <int N>
struct Terms {
    double values[N];
};

constexpr Terms<14> ExpTerms() {
    Terms<14> t{};
    for (int k = 0; k < 14; ++k) t.values[k] = 1.0 / Factorial(k);
    return t;
}

constexpr Terms<10> AtanhTerms() {
    Terms<10> t{};
    for (int k = 0; k < 10; ++k) t.values[k] = 2.0 / (2 * k + 3);
    return t;
}

constexpr Terms<9> SineTerms() {
    Terms<9> t{};
    for (int k = 0; k < 9; ++k) t.values[k] = (k % 2 == 0 ? 1.0 : -1.0) / Factorial(2 * k + 1);
    return t;
}

constexpr Terms<9> CosineTerms() {
    Terms<9> t{};
    for (int k = 0; k < 9; ++k) t.values[k] = (k % 2 == 0 ? 1.0 : -1.0) / Factorial(2 * k);
    return t;
}

constexpr Terms<14> kExpTerms = ExpTerms();
constexpr Terms<10> kAtanhTerms = AtanhTerms();
constexpr Terms<9> kSineTerms = SineTerms();
constexpr Terms<9> kCosineTerms = CosineTerms();

// Horner's rule over a series' terms, highest first, written out in full.
template <int K, int N>
inline __m128d HornerFrom(const Terms<N>& terms, __m128d x, __m128d p) {
    if constexpr (K < 0) {
        return p;
    } else {
        return HornerFrom<K - 1>(terms, x, _mm_add_pd(_mm_set1_pd(terms.values[K]), _mm_mul_pd(x, p)));
    }
}

template <int N>
inline __m128d Horner(const Terms<N>& terms, __m128d x) {
    return HornerFrom<N - 2>(terms, x, _mm_set1_pd(terms.values[N - 1]));
}

inline __m128d Select(__m128d mask, __m128d ifSet, __m128d ifClear) {
    return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
}

// Two rounded 32-bit integers, one a lane, spread to 64-bit lanes.
inline __m128i Widen(__m128i low) {
    return _mm_unpacklo_epi32(low, low);
}

}  // namespace detail

// Natural logarithm of positive normal numbers. x = 2^e m with m within
// [sqrt(1/2), sqrt(2)), f = m - 1, s = f / (2 + f): log(1 + f) = 2 atanh(s),
// whose odd series converges fast for |s| <= 0.1716; it is added to f in a
// way that keeps the rounding of the large terms exact.
inline __m128d Log(__m128d x) {
    using namespace detail;
    const __m128d one = _mm_set1_pd(1.0);
    const __m128i mantissaBits = _mm_set1_epi64x(0x000fffffffffffffLL);
    const __m128i bits = _mm_castpd_si128(x);
    __m128d m = _mm_or_pd(_mm_castsi128_pd(_mm_and_si128(bits, mantissaBits)), one);
    const __m128d above = _mm_cmpgt_pd(m, _mm_set1_pd(kSqrt2));
    m = Select(above, _mm_mul_pd(m, _mm_set1_pd(0.5)), m);
    const __m128i biased = _mm_shuffle_epi32(_mm_srli_epi64(bits, 52), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128d e =
        _mm_add_pd(_mm_sub_pd(_mm_cvtepi32_pd(biased), _mm_set1_pd(1023.0)), _mm_and_pd(above, one));

    const __m128d f = _mm_sub_pd(m, one);
    const __m128d s = _mm_div_pd(f, _mm_add_pd(_mm_set1_pd(2.0), f));
    const __m128d z = _mm_mul_pd(s, s);
    // 2/3 z + 2/5 z^2 + ... + 2/21 z^10
    const __m128d r = _mm_mul_pd(z, Horner(kAtanhTerms, z));
    const __m128d halfSquare = _mm_mul_pd(_mm_mul_pd(_mm_set1_pd(0.5), f), f);
    const __m128d tail = _mm_add_pd(_mm_mul_pd(s, _mm_add_pd(halfSquare, r)), _mm_mul_pd(e, _mm_set1_pd(kLn2Low)));
    return _mm_sub_pd(_mm_mul_pd(e, _mm_set1_pd(kLn2High)), _mm_sub_pd(_mm_sub_pd(halfSquare, tail), f));
}

// e^x. x = k log 2 + r with |r| <= log(2) / 2, e^r by its Taylor series, the
// power of two put into the exponent bits. Arguments are held to +-708, so
// the result stays finite and normal; NaN stays NaN.
inline __m128d Exp(__m128d x) {
    using namespace detail;
    x = _mm_max_pd(_mm_set1_pd(-kExpLimit), x);  // the second operand passes NaN
    x = _mm_min_pd(_mm_set1_pd(kExpLimit), x);
    const __m128i k = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(kInverseLn2)));
    const __m128d kd = _mm_cvtepi32_pd(k);
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(kd, _mm_set1_pd(kLn2High))), _mm_mul_pd(kd, _mm_set1_pd(kLn2Low)));
    const __m128d p = Horner(kExpTerms, r);
    const __m128i exponent = _mm_slli_epi64(_mm_srli_epi64(Widen(_mm_add_epi32(k, _mm_set1_epi32(1023))), 32), 52);
    return _mm_mul_pd(p, _mm_castsi128_pd(exponent));
}

// The arguments SinCos takes.
constexpr double kSinCosLimit = 1048576.0;  // 2^20

// sin x and cos x for |x| below 2^20. x = n pi/2 + r with |r| <= pi/4, the
// Taylor series of both at r, then the quadrant n mod 4 swaps and negates.
inline void SinCos(__m128d x, __m128d& sine, __m128d& cosine) {
    using namespace detail;
    const __m128i n = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(kTwoOverPi)));
    const __m128d nd = _mm_cvtepi32_pd(n);
    const __m128d r =
        _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(nd, _mm_set1_pd(kHalfPiHigh))), _mm_mul_pd(nd, _mm_set1_pd(kHalfPiLow)));
    const __m128d z = _mm_mul_pd(r, r);
    const __m128d sinR = _mm_mul_pd(r, Horner(kSineTerms, z));
    const __m128d cosR = Horner(kCosineTerms, z);

    const __m128i quadrant = Widen(n);
    const __m128d swap = _mm_castsi128_pd(
        _mm_cmpeq_epi32(_mm_and_si128(quadrant, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
    const __m128i sineSign = _mm_slli_epi64(_mm_and_si128(quadrant, _mm_set1_epi64x(2)), 62);
    const __m128i cosineSign =
        _mm_slli_epi64(_mm_and_si128(_mm_add_epi64(quadrant, _mm_set1_epi64x(1)), _mm_set1_epi64x(2)), 62);
    sine = _mm_xor_pd(Select(swap, cosR, sinR), _mm_castsi128_pd(sineSign));
    cosine = _mm_xor_pd(Select(swap, sinR, cosR), _mm_castsi128_pd(cosineSign));
}

}  // namespace nwsinger2::sse2math
