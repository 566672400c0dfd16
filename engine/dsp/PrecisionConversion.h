#pragma once

#include <cstdint>

namespace nwsinger2 {

// Copies between double and single precision in registers as wide as the
// processor has (chosen once at run time), each value rounded as a plain
// conversion rounds it.
void ConvertToSingle(const double* source, float* target, uint64_t count);
void ConvertToDouble(const float* source, double* target, uint64_t count);

namespace precision {
// One per instruction set, each in its own file built for that set.
void ToSingleSse2(const double* source, float* target, uint64_t count);
void ToSingleAvx2(const double* source, float* target, uint64_t count);
void ToSingleAvx512(const double* source, float* target, uint64_t count);
void ToDoubleSse2(const float* source, double* target, uint64_t count);
void ToDoubleAvx2(const float* source, double* target, uint64_t count);
void ToDoubleAvx512(const float* source, double* target, uint64_t count);
}  // namespace precision

}  // namespace nwsinger2
