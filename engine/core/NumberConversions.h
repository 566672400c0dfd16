#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// The standard string-to-number conversions (leading white space skipped,
// text after the number ignored), failing the same way on every platform:
// std::invalid_argument "invalid stod argument" / "invalid stoull argument"
// when the text starts with no number, std::out_of_range "stod argument out
// of range" / "stoull argument out of range" when the number does not fit.
double ConvertToDouble(const std::string& text);
// Base 10.
uint64_t ConvertToUInt64(const std::string& text);

}  // namespace nwsinger2
