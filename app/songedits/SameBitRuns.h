#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace cantelo {

// How many values two lists share, bit for bit, at their start or at their end: equal
// bits give equal results wherever they are read, as equal values need not (0 and -0).
namespace SameBitRuns {

constexpr size_t kBlock = 64;

inline size_t AtStart(const double* a, const double* b, size_t count) {
    size_t n = 0;
    while (n + kBlock <= count && std::memcmp(a + n, b + n, kBlock * sizeof(double)) == 0) n += kBlock;
    while (n < count && std::memcmp(a + n, b + n, sizeof(double)) == 0) ++n;
    return n;
}

// Of the last `count` values before aEnd and before bEnd.
inline size_t AtEnd(const double* aEnd, const double* bEnd, size_t count) {
    size_t n = 0;
    while (n + kBlock <= count && std::memcmp(aEnd - n - kBlock, bEnd - n - kBlock, kBlock * sizeof(double)) == 0)
        n += kBlock;
    while (n < count && std::memcmp(aEnd - n - 1, bEnd - n - 1, sizeof(double)) == 0) ++n;
    return n;
}

inline bool Same(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// Whether the first `count` values of both are the same bits.
inline bool SameSpan(const double* a, const double* b, size_t count) {
    return AtStart(a, b, count) == count;
}

inline bool Same(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && SameSpan(a.data(), b.data(), a.size());
}

}  // namespace SameBitRuns

}  // namespace cantelo
