/*
 * Compares LeftToRightTailSums with a plain loop, bit by bit, for each starting index of lists
 * that make rounding hard. Floating-point addition depends on its order, so subtracting prefix
 * sums or adding from the right can differ in the last bits and would show here. Each list is made
 * with a freshly seeded generator, handed to one sums object and queried from the first index to
 * the last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/analysis/LeftToRightTailSums.h"

using nwsinger2::LeftToRightTailSums;

namespace {

// Bits are compared because == would find a NaN unequal to itself and 0.0 equal to -0.0.
uint64_t BitsOfSum(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double PlainLoopSum(const std::vector<double>& values, size_t first, double firstValue) {
    double sum = 0.0;
    sum += firstValue;
    for (size_t i = first + 1; i < values.size(); ++i) sum += values[i];
    return sum;
}

struct TailList {
    const char* name;
    std::function<std::vector<double>(std::mt19937_64&)> make;
};

// A bar of 3840 ticks at 960 a quarter lasts 240 / tempo seconds, so 2.4 at tempo 100. tempi must
// not be empty, as the remainder is taken by its size.
std::vector<double> SecondsOfBars(std::mt19937_64&, size_t count, const std::vector<double>& tempi) {
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i) values.push_back(3840.0 * 60.0 / (tempi[i % tempi.size()] * 960.0));
    return values;
}

}  // namespace

// Every tail's sum, for every first and with the first value replaced, is bit for bit
// the sum a plain loop adds from the left.
TEST(LeftToRightTailSums, EveryTailSumsToTheLoopsSumToTheLastBit) {
    const double smallest = std::numeric_limits<double>::denorm_min();
    const TailList lists[] = {
        {"bars at two tempi",
         [](std::mt19937_64& random) {
             return SecondsOfBars(random, 3000, {96.5, 133.25});
         }},
        {"bars at six tempi",
         [](std::mt19937_64& random) {
             return SecondsOfBars(random, 2500, {60, 75.5, 100, 120, 133.25, 171});
         }},
        {"lengths over forty binades",
         [](std::mt19937_64& random) {
             std::uniform_real_distribution<double> power(-20.0, 20.0);
             std::vector<double> values;
             for (int i = 0; i < 2000; ++i) values.push_back(std::exp2(power(random)));
             return values;
         }},
        {"half-way values on a coarse spacing",
         [](std::mt19937_64& random) {
             // After 2^52 the spacing is 1 and then 2: every x.5 and odd value is half-way.
             std::uniform_int_distribution<int> whole(0, 40);
             // Only the tail from index 0 contains this large value. Its sum starts 3000 below
             // 2^52, where the spacing is 0.5 and 0.25 is half-way, and then crosses into the
             // spacing of 1.
             std::vector<double> values{std::ldexp(1.0, 52) - 3000.0};
             for (int i = 0; i < 2000; ++i)
                 values.push_back(whole(random) + (i % 3 == 0 ? 0.5 : i % 3 == 1 ? 0.25 : 0.0));
             return values;
         }},
        {"ones after values just below 2^53, where the spacing becomes 2",
         [](std::mt19937_64& random) {
             std::uniform_int_distribution<int> pick(0, 7);
             std::vector<double> values;
             for (int i = 0; i < 3000; ++i) {
                 // A sum that has climbed to exactly 2^53 stands still on the ones that follow:
                 // 2^53 + 1 lies half-way between its neighbours and rounds to the even one, 2^53
                 // itself.
                 values.push_back(i % 100 == 0 ? std::ldexp(1.0, 53) - 60.0 - i % 7 : pick(random) == 0 ? 0.5 : 1.0);
             }
             return values;
         }},
        {"short values, zeros, tiny and subnormal ones",
         [smallest](std::mt19937_64& random) {
             std::uniform_int_distribution<int> pick(0, 5);
             std::vector<double> values;
             for (int i = 0; i < 2000; ++i) {
                 const int kind = pick(random);
                 values.push_back(kind == 0   ? 0.0
                                  : kind == 1 ? smallest * (1 + i % 7)
                                  : kind == 2 ? std::ldexp(1.0, -1000)
                                  : kind == 3 ? 0.125 * (i % 9)
                                              : 1.0 + std::ldexp(1.0, -30) * i);
             }
             return values;
         }},
        {"a negative value",
         [](std::mt19937_64& random) {
             std::vector<double> values = SecondsOfBars(random, 500, {90.0, 91.0, 92.0});
             // The sum from index 250 starts below zero and turns positive with the next bar; sums
             // from earlier indexes drop once on their way.
             values[250] = -1.5;
             return values;
         }},
        {"a not-a-number value",
         [](std::mt19937_64& random) {
             std::vector<double> values = SecondsOfBars(random, 300, {70.0});
             // Tails that start at or before index 100 become NaN, while the later ones must still
             // give ordinary sums.
             values[100] = std::numeric_limits<double>::quiet_NaN();
             return values;
         }},
        {"sums that overflow",
         [](std::mt19937_64& random) {
             std::uniform_real_distribution<double> share(0.01, 0.2);
             std::vector<double> values;
             // Each value is at least about a hundredth of the maximum, so long tails reach
             // infinity while the shortest stay finite.
             for (int i = 0; i < 300; ++i) values.push_back(std::numeric_limits<double>::max() * share(random));
             return values;
         }},
    };
    for (const TailList& list : lists) {
        SCOPED_TRACE(list.name);
        std::mt19937_64 random(55);
        const std::vector<double> values = list.make(random);
        LeftToRightTailSums sums(values);
        std::uniform_real_distribution<double> change(0.1, 1.0);
        size_t mismatches = 0;
        for (size_t first = 0; first < values.size(); ++first) {
            // As splitting a note does: the first value is cut short now and then.
            const double firstValue = first % 5 == 4 ? values[first] * change(random) : values[first];
            const double expected = PlainLoopSum(values, first, firstValue);
            // The postfix increment counts each mismatch but lets only the first five print, and
            // it isn't reached when the bits agree.
            if (BitsOfSum(sums.SumFrom(first, firstValue)) != BitsOfSum(expected) && mismatches++ < 5) {
                ADD_FAILURE() << "from " << first << ": " << sums.SumFrom(first, firstValue) << " instead of "
                              << expected;
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }
}
