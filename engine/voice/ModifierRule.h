#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/StreamForward.h"

namespace nwsinger2 {

class FixedLengthStringList;
class LabelPatternPool;

// What the duration rules and the HMM voice rules share: pattern/value pairs
// of which the first matching one gives the value, an operation, and an
// inclusive range of vector indices it changes.
struct ModifierRule {
    static constexpr char kAdd = 'a';
    static constexpr char kMultiply = 'm';
    static constexpr char kCeil = 'c';
    static constexpr char kNone = 0;

    // pattern id in the pool, value
    std::vector<std::pair<uint32_t, double>> pairs;
    uint32_t first = 0;
    uint32_t last = 0;
    char operation = kNone;

    void Reset();

    // "ADD", "MULTIPLY" or "CEIL", exactly; anything else is no operation.
    static char ParseOperation(const std::string& word);

    // A range x-y, x-, -y, - or x of numbers counted from the start of a block
    // (an empty number is 0; a missing end is blockLength - 1). False for an
    // empty text or more than one dash. Numbers that are not numbers, or do
    // not fit 32 bits, raise the standard conversion errors.
    static bool ParseRange(const std::string& text, uint64_t blockLength, uint32_t& first, uint32_t& last);

    // Moves the index range by an offset; false when it would leave 32 bits.
    bool ShiftRange(uint64_t offset);

    // "pattern,value,..." with runs of commas merged. Patterns go into the
    // pool; pairs that cannot change anything are dropped. False for an odd
    // count or a pattern the pool refuses.
    bool ParsePairs(const std::string& text, LabelPatternPool& pool);

    // The value of the first pair whose pattern matches; false when none does.
    bool FindValue(const LabelPatternPool& pool, const FixedLengthStringList& contexts, double& value) const;
    // Applies the operation with the value to indices first to last.
    void Apply(double value, double* values) const;

    // Pairs: u32 count, then per pair a u32 id and an f64 value. Ids the pool
    // does not hold are refused with StreamException.
    void ReadPairs(IInputStream& stream, const LabelPatternPool& pool);
    void WritePairs(IOutputStream& stream) const;
    // An operation byte other than the four known ones is refused.
    void ReadOperation(IInputStream& stream);
};

}  // namespace nwsinger2
