#include "engine/score/StringToNumber.h"

#include <limits>
#include <locale>
#include <sstream>

namespace nwsinger2 {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an integer as extraction from a classic-locale stream does, without
// building a stream: a score holds thousands of these numbers.
template <typename Integer>
Integer ReadInteger(const std::string& text) {
    static_assert(std::numeric_limits<Integer>::is_signed);
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at == text.size() || !IsDigit(text[at])) return 0;
    // The largest magnitude the sign allows; anything past it is clamped.
    const uint64_t limit = negative ? uint64_t{std::numeric_limits<Integer>::max()} + 1
                                    : uint64_t{std::numeric_limits<Integer>::max()};
    uint64_t magnitude = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at) {
        const auto digit = static_cast<uint64_t>(text[at] - '0');
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            while (at < text.size() && IsDigit(text[at])) ++at;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<Integer>(magnitude);
    if (magnitude == limit) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(-static_cast<Integer>(magnitude));
}

template <typename Number>
Number ReadNumber(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    Number number{};
    stream >> number;
    // Extraction stores 0 when no number can be read and the type's limit
    // when the number is out of range.
    return number;
}

}  // namespace

int32_t StringToInt(const std::string& text) {
    return ReadInteger<int32_t>(text);
}

double StringToDouble(const std::string& text) {
    return ReadNumber<double>(text);
}

int64_t StringToInt64(const std::string& text) {
    return ReadInteger<int64_t>(text);
}

}  // namespace nwsinger2
