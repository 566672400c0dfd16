/*
 * Routes both public additions to the widest kernel the processor can run, and supplies the SSE2
 * kernels by instantiating the shared loops with two-lane registers.
 */
#include "engine/dsp/ScaledAdd.h"

#include "engine/dsp/InstructionSet.h"
#include "engine/dsp/ScaledAddKernel.h"
#include "engine/dsp/Sse2Lanes.h"

namespace nwsinger2 {

void scaledadd::RunSse2(double* target, double gain, const double* source, uint64_t count) {
    Run<Sse2Lanes>(target, gain, source, count);
}

void scaledadd::SumSse2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                        uint64_t count) {
    Sum<Sse2Lanes>(target, gains, sources, sourceCount, count);
}

void AddScaled(double* target, double gain, const double* source, uint64_t count) {
    // The static is set on the first call, which C++ makes thread-safe, so later calls only go
    // through the stored pointer. AddScaledSum keeps a separate choice of its own.
    static const auto run = ForWidestInstructionSet(scaledadd::RunSse2, scaledadd::RunAvx2, scaledadd::RunAvx512);
    run(target, gain, source, count);
}

void AddScaledSum(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                  uint64_t count) {
    static const auto sum = ForWidestInstructionSet(scaledadd::SumSse2, scaledadd::SumAvx2, scaledadd::SumAvx512);
    sum(target, gains, sources, sourceCount, count);
}

}  // namespace nwsinger2
