/*
 * Converts between text and numbers with the standard library's conversions, adding a sign check
 * for unsigned input and a buffer sized to fit for output.
 */
#include "synthesisdata/ProjectNumbers.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace nwsynthesisdata {

namespace {

std::string FormatDouble(const char* format, double value) {
    // The first call writes nothing and only measures; the buffer then gets one more byte for the
    // terminating zero.
    const int length = std::snprintf(nullptr, 0, format, value);
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

uint64_t ParseUnsigned(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    // std::stoull accepts "-1" and returns 2^64 - 1, so the sign is looked for first, behind
    // leading white space.
    if (first != std::string::npos && text[first] == '-') throw std::invalid_argument("invalid stoull argument");
    return std::stoull(text, nullptr, 10);
}

int32_t ParseInt(const std::string& text) {
    return std::stoi(text, nullptr, 10);
}

double ParseDouble(const std::string& text) {
    return std::stod(text);
}

std::string FormatFixed16(double value) {
    return FormatDouble("%.16lf", value);
}

std::string FormatFixed6(double value) {
    return FormatDouble("%f", value);
}

}  // namespace nwsynthesisdata
