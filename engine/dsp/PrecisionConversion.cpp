#include "engine/dsp/PrecisionConversion.h"

#include "engine/dsp/PrecisionConversionKernel.h"
#include "engine/dsp/Sse2Lanes.h"

namespace nwsinger2 {

namespace {

using ToSingleFunction = void (*)(const double*, float*, uint64_t);
using ToDoubleFunction = void (*)(const float*, double*, uint64_t);

ToSingleFunction WidestToSingle() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return precision::ToSingleAvx512;
    if (__builtin_cpu_supports("avx2")) return precision::ToSingleAvx2;
    return precision::ToSingleSse2;
}

ToDoubleFunction WidestToDouble() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return precision::ToDoubleAvx512;
    if (__builtin_cpu_supports("avx2")) return precision::ToDoubleAvx2;
    return precision::ToDoubleSse2;
}

}  // namespace

void precision::ToSingleSse2(const double* source, float* target, uint64_t count) {
    ToSingle<Sse2Lanes>(source, target, count);
}

void precision::ToDoubleSse2(const float* source, double* target, uint64_t count) {
    ToDouble<Sse2Lanes>(source, target, count);
}

void ConvertToSingle(const double* source, float* target, uint64_t count) {
    static const ToSingleFunction convert = WidestToSingle();
    convert(source, target, count);
}

void ConvertToDouble(const float* source, double* target, uint64_t count) {
    static const ToDoubleFunction convert = WidestToDouble();
    convert(source, target, count);
}

}  // namespace nwsinger2
