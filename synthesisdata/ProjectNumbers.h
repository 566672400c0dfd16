#pragma once

#include <cstdint>
#include <string>

namespace nwsynthesisdata {

// Numbers of the project formats' texts. Each skips leading white space, reads
// as far as the number goes and throws std::invalid_argument when the text does
// not begin with one, std::out_of_range when it does not fit.

// Base 10. A minus sign is refused: it would wrap round to a huge count.
uint64_t ParseUnsigned(const std::string& text);
int32_t ParseInt(const std::string& text);
double ParseDouble(const std::string& text);

// A double as C's "%.16lf" and as "%f" print it.
std::string FormatFixed16(double value);
std::string FormatFixed6(double value);

}  // namespace nwsynthesisdata
