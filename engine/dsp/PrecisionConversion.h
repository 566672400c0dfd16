#pragma once

#include <cstdint>

namespace nwsinger2 {

// Copies between double and single precision, two or four values at a time,
// each rounded as a plain conversion rounds it.
void ConvertToSingle(const double* source, float* target, uint64_t count);
void ConvertToDouble(const float* source, double* target, uint64_t count);

}  // namespace nwsinger2
