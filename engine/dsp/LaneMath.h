#pragma once

#include <cstdint>

// Logarithm, exponential, sine and cosine over a register of double lanes,
// for loops that would otherwise call the C library once a value. V is the
// register kind (Sse2Lanes, Avx2Lanes, Avx512Lanes): each lane goes through
// the same operations in the same order whatever the width and nothing is
// fused, so every width gives the same results to the bit. Each function is
// within two units in the last place of the correctly rounded result over
// the range it states (the tests measure it against the C library).
namespace nwsinger2::lanemath {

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
constexpr double kInversePi = 0.31830988618379067154;
constexpr double kInverseLn2 = 1.44269504088896338700;
constexpr double kSqrt2 = 1.41421356237309504880;
constexpr uint64_t kMantissaBits = 0x000fffffffffffffULL;
constexpr double kExponentBias = 1023.0;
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

template <int N = 9>
constexpr Terms<N> SineTerms() {
    Terms<N> t{};
    for (int k = 0; k < N; ++k) t.values[k] = (k % 2 == 0 ? 1.0 : -1.0) / Factorial(2 * k + 1);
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
constexpr Terms<11> kLongSineTerms = SineTerms<11>();
constexpr Terms<9> kCosineTerms = CosineTerms();

// Horner's rule over a series' terms, highest first, written out in full.
template <class V, int K, int N>
inline typename V::Vec HornerFrom(const Terms<N>& terms, typename V::Vec x, typename V::Vec p) {
    if constexpr (K < 0) {
        return p;
    } else {
        return HornerFrom<V, K - 1>(terms, x, V::Add(V::Set1(terms.values[K]), V::Mul(x, p)));
    }
}

template <class V, int N>
inline typename V::Vec Horner(const Terms<N>& terms, typename V::Vec x) {
    return HornerFrom<V, N - 2>(terms, x, V::Set1(terms.values[N - 1]));
}

}  // namespace detail

// Natural logarithm of positive normal numbers. x = 2^e m with m within
// [sqrt(1/2), sqrt(2)), f = m - 1, s = f / (2 + f): log(1 + f) = 2 atanh(s),
// whose odd series converges fast for |s| <= 0.1716; it is added to f in a
// way that keeps the rounding of the large terms exact.
template <class V>
inline typename V::Vec Log(typename V::Vec x) {
    using namespace detail;
    using Vec = typename V::Vec;
    const Vec one = V::Set1(1.0);
    Vec m = V::Or(V::And(x, V::FromBits(kMantissaBits)), one);
    const auto above = V::Greater(m, V::Set1(kSqrt2));
    m = V::Select(above, V::Mul(m, V::Set1(0.5)), m);
    const Vec e = V::Add(V::Sub(V::BiasedExponent(x), V::Set1(kExponentBias)), V::Select(above, one, V::Zero()));

    const Vec f = V::Sub(m, one);
    const Vec s = V::Div(f, V::Add(V::Set1(2.0), f));
    const Vec z = V::Mul(s, s);
    // 2/3 z + 2/5 z^2 + ... + 2/21 z^10
    const Vec r = V::Mul(z, Horner<V>(kAtanhTerms, z));
    const Vec halfSquare = V::Mul(V::Mul(V::Set1(0.5), f), f);
    const Vec tail = V::Add(V::Mul(s, V::Add(halfSquare, r)), V::Mul(e, V::Set1(kLn2Low)));
    return V::Sub(V::Mul(e, V::Set1(kLn2High)), V::Sub(V::Sub(halfSquare, tail), f));
}

// e^x. x = k log 2 + r with |r| <= log(2) / 2, e^r by its Taylor series, the
// power of two put into the exponent bits. Arguments are held to +-708, so
// the result stays finite and normal; NaN stays NaN.
template <class V>
inline typename V::Vec Exp(typename V::Vec x) {
    using namespace detail;
    using Vec = typename V::Vec;
    x = V::Max(V::Set1(-kExpLimit), x);  // the second operand passes NaN
    x = V::Min(V::Set1(kExpLimit), x);
    const auto k = V::RoundToInt(V::Mul(x, V::Set1(kInverseLn2)));
    const Vec kd = V::ToDouble(k);
    const Vec r = V::Sub(V::Sub(x, V::Mul(kd, V::Set1(kLn2High))), V::Mul(kd, V::Set1(kLn2Low)));
    return V::Mul(Horner<V>(kExpTerms, r), V::PowerOfTwo(k));
}

// The arguments SinCos takes.
constexpr double kSinCosLimit = 1048576.0;  // 2^20

// sin x and cos x for |x| below 2^20. x = n pi/2 + r with |r| <= pi/4, the
// Taylor series of both at r, then the quadrant n mod 4 swaps and negates.
template <class V>
inline void SinCos(typename V::Vec x, typename V::Vec& sine, typename V::Vec& cosine) {
    using namespace detail;
    using Vec = typename V::Vec;
    const auto n = V::RoundToInt(V::Mul(x, V::Set1(kTwoOverPi)));
    const Vec nd = V::ToDouble(n);
    const Vec r = V::Sub(V::Sub(x, V::Mul(nd, V::Set1(kHalfPiHigh))), V::Mul(nd, V::Set1(kHalfPiLow)));
    const Vec z = V::Mul(r, r);
    const Vec sinR = V::Mul(r, Horner<V>(kSineTerms, z));
    const Vec cosR = Horner<V>(kCosineTerms, z);

    const auto swap = V::OddLanes(n);
    sine = V::Xor(V::Select(swap, cosR, sinR), V::SignOfSecondBit(n, 0));
    cosine = V::Xor(V::Select(swap, sinR, cosR), V::SignOfSecondBit(n, 1));
}

// sin x alone for |x| below 2^20, where the cosine is not wanted: x = n pi + r
// with |r| <= pi/2, the Taylor series of sin r to r^21 (one series where
// SinCos needs two), its sign flipped for odd n.
template <class V>
inline typename V::Vec Sin(typename V::Vec x) {
    using namespace detail;
    using Vec = typename V::Vec;
    const auto n = V::RoundToInt(V::Mul(x, V::Set1(kInversePi)));
    const Vec nd = V::ToDouble(n);
    const Vec r = V::Sub(V::Sub(x, V::Mul(nd, V::Set1(2.0 * kHalfPiHigh))), V::Mul(nd, V::Set1(2.0 * kHalfPiLow)));
    const Vec sinR = V::Mul(r, Horner<V>(kLongSineTerms, V::Mul(r, r)));
    return V::Xor(sinR, V::SignOfFirstBit(n));
}

}  // namespace nwsinger2::lanemath
