#pragma once

#include <cstdint>

namespace nwsinger2 {

// target[k] += gain * source[k] for k < count: a multiply, then an add, for
// each element, in registers as wide as the processor has (chosen once at
// run time), so that the result is the same to the bit on every processor.
void AddScaled(double* target, double gain, const double* source, uint64_t count);

// target[k] += gains[0] * sources[0][k], then gains[1] * sources[1][k], and so
// on in the sources' order, each a multiply, then an add, for k < count: the
// same to the bit as one AddScaled per source, with each target value loaded
// and stored once.
void AddScaledSum(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                  uint64_t count);

namespace scaledadd {
// One per instruction set, each in its own file built for that set.
void RunSse2(double* target, double gain, const double* source, uint64_t count);
void RunAvx2(double* target, double gain, const double* source, uint64_t count);
void RunAvx512(double* target, double gain, const double* source, uint64_t count);
void SumSse2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount, uint64_t count);
void SumAvx2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount, uint64_t count);
void SumAvx512(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
               uint64_t count);
}  // namespace scaledadd

}  // namespace nwsinger2
