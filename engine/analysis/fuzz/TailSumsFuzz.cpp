#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/analysis/LeftToRightTailSums.h"

// Any doubles, as bytes: every tail sums to the bits a plain loop from the left adds
// up to. The first byte picks a scale, so that many values share a few binades (and
// half-way values and binade crossings are common); the values follow, two bytes of
// significand and one of exponent each, or eight raw bytes when the scale byte is odd.

namespace {

uint64_t BitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double ValueAt(const uint8_t* bytes, bool raw, uint8_t scale) {
    if (raw) {
        double value = 0.0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    const uint64_t significand = bytes[0] | (uint64_t{bytes[1]} << 8);
    const int exponent = static_cast<int>(bytes[2] % 64) - 32 + static_cast<int>(scale / 2) - 64;
    uint64_t bits = (static_cast<uint64_t>(1023 + exponent) << 52) | (significand << 36);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t scale = data[0];
    const bool raw = (scale & 1) != 0;
    const size_t width = raw ? 8 : 3;
    std::vector<double> values;
    for (size_t at = 1; at + width <= size && values.size() < 1024; at += width)
        values.push_back(ValueAt(data + at, raw, scale));
    nwsinger2::LeftToRightTailSums sums(values);
    for (size_t first = 0; first < values.size(); ++first) {
        double expected = 0.0;
        for (size_t i = first; i < values.size(); ++i) expected += values[i];
        if (BitsOf(sums.SumFrom(first, values[first])) != BitsOf(expected)) __builtin_trap();
    }
    return 0;
}
