#include "engine/analysis/LeftToRightTailSums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace nwsinger2 {

namespace {

// Additions one by one after a sum enters a binade, before the totals are used:
// a sum passes through its first binades in a step or two.
constexpr int kOneByOneInEachBinade = 8;
// Totals of at most this many values differ by less than 2^63 (each is below 2^53),
// so unsigned 64-bit totals give their exact difference.
constexpr size_t kWindow = size_t{1} << 10;
constexpr size_t kMostSpacings = 64;
constexpr int kSignificandBits = 52;
constexpr uint64_t kBinadeUnits = uint64_t{1} << (kSignificandBits + 1);

constexpr uint64_t kSignificandMask = (uint64_t{1} << kSignificandBits) - 1;
constexpr uint64_t kImplicitBit = uint64_t{1} << kSignificandBits;
constexpr int kFieldOfOne = 1023;
constexpr uint64_t kInfiniteField = 0x7ff;
// Below 2^-900 a binade's spacing could reach the subnormal values.
constexpr uint64_t kLowestSpacedField = kFieldOfOne - 900;

uint64_t BitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleOf(uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A value as odd × 2^exponent (odd is 0 for zero).
struct OddTimesPower {
    uint64_t odd = 0;
    int exponent = 0;
};

OddTimesPower Split(double value) {
    const uint64_t bits = BitsOf(value);
    const auto biased = static_cast<int>((bits >> kSignificandBits) & kInfiniteField);
    uint64_t significand = bits & kSignificandMask;
    int exponent = -1074;
    if (biased != 0) {
        significand |= kImplicitBit;
        exponent = biased - 1075;
    }
    if (significand == 0) return {};
    const int zeros = __builtin_ctzll(significand);
    return {significand >> zeros, exponent + zeros};
}

// The value in whole multiples of 2^exponent, rounded to the nearest; false when it
// lies half-way between two multiples or is a binade's width or more.
bool UnitsOf(double value, int exponent, uint64_t& units) {
    const OddTimesPower split = Split(value);
    units = 0;
    if (split.odd == 0) return true;
    if (split.exponent >= exponent) {
        const int shift = split.exponent - exponent;
        const int bits = 64 - __builtin_clzll(split.odd);
        if (bits + shift > kSignificandBits + 1) return false;
        units = split.odd << shift;
        return true;
    }
    const int shift = exponent - split.exponent;
    // An odd number over 2: exactly half-way.
    if (shift == 1) return false;
    // An odd number over 2^shift, shift > 1, is never half-way; below 2^53 it rounds to
    // nothing once the shift passes 53.
    if (shift > kSignificandBits + 1) return true;
    units = (split.odd + (uint64_t{1} << (shift - 1))) >> shift;
    return true;
}

bool CanBeSpaced(double value) {
    return std::isfinite(value) && value >= 0.0 && !std::signbit(value);
}

}  // namespace

LeftToRightTailSums::LeftToRightTailSums(std::vector<double> values) : values_(std::move(values)) {
    oneByOne_ = !std::all_of(values_.begin(), values_.end(), CanBeSpaced);
}

double LeftToRightTailSums::SumOneByOne(size_t first, double sum) const {
    for (size_t i = first; i < values_.size(); ++i) sum += values_[i];
    return sum;
}

double LeftToRightTailSums::SumFrom(size_t first, double firstValue) {
    double sum = 0.0;
    sum += firstValue;
    if (first >= values_.size()) return sum;
    if (oneByOne_ || !CanBeSpaced(firstValue)) return SumOneByOne(first + 1, sum);

    const size_t count = values_.size();
    size_t next = first + 1;
    uint64_t binade = 0;
    int stepsInBinade = 0;
    while (next < count) {
        // The sum is never negative: its binade is its exponent field.
        const uint64_t bits = BitsOf(sum);
        const uint64_t exponentField = bits >> kSignificandBits;
        if (exponentField < kLowestSpacedField || exponentField == kInfiniteField) {
            sum += values_[next++];
            continue;
        }
        if (stepsInBinade == 0 || exponentField != binade) {
            binade = exponentField;
            stepsInBinade = 0;
        }
        const int spacingExponent = static_cast<int>(exponentField) - kFieldOfOne - kSignificandBits;
        const Spacing* spacing = stepsInBinade < kOneByOneInEachBinade ? nullptr : SpacingFor(spacingExponent, first);
        if (spacing == nullptr) {
            sum += values_[next++];
            ++stepsInBinade;
            continue;
        }
        // The sum in multiples of the spacing, and how many more fit in the binade.
        const uint64_t at = (bits & kSignificandMask) | kImplicitBit;
        const uint64_t room = kBinadeUnits - 1 - at;
        const auto barrier = std::lower_bound(spacing->barriers.begin(), spacing->barriers.end(), next);
        const size_t stop = barrier == spacing->barriers.end() ? count : *barrier;
        const auto totalAt = [spacing](size_t index) { return spacing->totals.begin() + (index - spacing->origin); };
        const uint64_t base = *totalAt(next);
        // Every value from next up to reached is taken; the total stays within room.
        size_t reached = next;
        while (reached < stop) {
            const size_t window = std::min(stop, reached + kWindow);
            if (*totalAt(window) - base <= room) {
                reached = window;
                continue;
            }
            const auto over = std::upper_bound(totalAt(reached), totalAt(window) + 1, room,
                                               [base](uint64_t limit, uint64_t total) { return limit < total - base; });
            reached += static_cast<size_t>(over - totalAt(reached)) - 1;
            break;
        }
        const uint64_t reachedUnits = at + (*totalAt(reached) - base);
        sum = DoubleOf((exponentField << kSignificandBits) | (reachedUnits & kSignificandMask));
        next = reached;
        // The value that leaves the binade, or a half-way one, one by one.
        if (next < count) sum += values_[next++];
    }
    return sum;
}

const LeftToRightTailSums::Spacing* LeftToRightTailSums::SpacingFor(int exponent, size_t origin) {
    for (const Spacing& spacing : spacings_) {
        if (spacing.exponent == exponent && spacing.origin <= origin) return &spacing;
    }
    if (spacings_.size() >= kMostSpacings) return nullptr;
    Spacing& spacing = spacings_.emplace_back();
    spacing.exponent = exponent;
    spacing.origin = origin;
    spacing.totals.resize(values_.size() - origin + 1);
    uint64_t total = 0;
    for (size_t i = origin; i < values_.size(); ++i) {
        uint64_t units = 0;
        if (!UnitsOf(values_[i], exponent, units)) spacing.barriers.push_back(i);
        total += units;
        spacing.totals[i - origin + 1] = total;
    }
    return &spacing;
}

}  // namespace nwsinger2
