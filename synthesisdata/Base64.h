#pragma once

#include <string>

namespace nwsynthesisdata {

// Standard Base64 (RFC 4648 alphabet) decoded up to the first "=" or the first
// byte outside the alphabet; the rest is ignored. A final group of two or
// three characters gives one or two bytes, a single left-over character none.
std::string DecodeBase64Prefix(const std::string& text);

}  // namespace nwsynthesisdata
