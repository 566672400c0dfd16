#include "engine/dsp/ScaledAdd.h"

#include "engine/dsp/ScaledAddKernel.h"
#include "engine/dsp/Sse2Lanes.h"

namespace nwsinger2 {

namespace {

using RunFunction = void (*)(double*, double, const double*, uint64_t);
using SumFunction = void (*)(double*, const double*, const double* const*, uint64_t, uint64_t);

RunFunction Widest() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return scaledadd::RunAvx512;
    if (__builtin_cpu_supports("avx2")) return scaledadd::RunAvx2;
    return scaledadd::RunSse2;
}

SumFunction WidestSum() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return scaledadd::SumAvx512;
    if (__builtin_cpu_supports("avx2")) return scaledadd::SumAvx2;
    return scaledadd::SumSse2;
}

}  // namespace

void scaledadd::RunSse2(double* target, double gain, const double* source, uint64_t count) {
    Run<Sse2Lanes>(target, gain, source, count);
}

void scaledadd::SumSse2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                        uint64_t count) {
    Sum<Sse2Lanes>(target, gains, sources, sourceCount, count);
}

void AddScaled(double* target, double gain, const double* source, uint64_t count) {
    static const RunFunction run = Widest();
    run(target, gain, source, count);
}

void AddScaledSum(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                  uint64_t count) {
    static const SumFunction sum = WidestSum();
    sum(target, gains, sources, sourceCount, count);
}

}  // namespace nwsinger2
