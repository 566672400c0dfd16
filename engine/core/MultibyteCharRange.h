#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ICharRange.h"

namespace nwsinger2 {

// Character lengths given by lead-byte ranges; a byte in no range counts as
// one byte, so stepping by the length always advances.
class MultibyteCharRange : public ICharRange {
public:
    // Lead bytes low..high (swapped when given reversed) start characters of
    // length bytes; false for length 0 or a range overlapping an earlier one.
    bool AddRange(uint64_t length, uint8_t low, uint8_t high);
    uint64_t GetCharLength(uint8_t leadByte) const override;
    void Clear() { ranges_.clear(); }

private:
    struct Range {
        uint64_t length;
        uint8_t low;
        uint8_t high;
    };
    std::vector<Range> ranges_;
};

// UTF-8 lead bytes, including the five- and six-byte forms of the original
// definition; continuation bytes and 0xFE, 0xFF count as one byte.
class Utf8CharRange : public ICharRange {
public:
    Utf8CharRange();
    uint64_t GetCharLength(uint8_t leadByte) const override { return ranges_.GetCharLength(leadByte); }

private:
    MultibyteCharRange ranges_;
};

}  // namespace nwsinger2
