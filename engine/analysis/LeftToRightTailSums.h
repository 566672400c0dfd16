#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nwsinger2 {

// The sums of the tails of one list of doubles, each to the last bit what adding the
// tail's values one by one from the left gives (sum = 0.0, then sum += value for each),
// without walking the whole tail for every sum.
//
// While a running sum stays within one binade [2^e, 2^(e+1)) it is a multiple of that
// binade's spacing g, so adding a value rounds to the sum plus the value rounded to a
// multiple of g, unless the value lies exactly half-way between two multiples (there
// the sum's own last bit decides). A stretch of such additions that stays within the
// binade is therefore the sum plus whole multiples of g, read from running totals kept
// per spacing; the addition that leaves the binade, every half-way value and the first
// few additions in each binade are done one by one. Lists holding a negative, infinite
// or not-a-number value are summed one by one throughout.
class LeftToRightTailSums {
public:
    explicit LeftToRightTailSums(std::vector<double> values);

    size_t size() const { return values_.size(); }
    // The sum from first to the end, with firstValue in place of the value at first.
    double SumFrom(size_t first, double firstValue);

private:
    // Running totals, in multiples of 2^exponent, of the values from origin on, each
    // rounded to such a multiple; barriers are the values that cannot be taken so: the
    // half-way ones, and those too large for the binade anyway.
    struct Spacing {
        int exponent = 0;
        size_t origin = 0;
        std::vector<uint64_t> totals;
        std::vector<size_t> barriers;
    };

    const Spacing* SpacingFor(int exponent, size_t origin);
    double SumOneByOne(size_t first, double sum) const;

    std::vector<double> values_;
    bool oneByOne_ = false;
    std::vector<Spacing> spacings_;
};

}  // namespace nwsinger2
