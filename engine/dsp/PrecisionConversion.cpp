/*
 * Sends each conversion to the kernel for the widest registers the processor has. The SSE2
 * kernels, the fallback of that choice, are instantiated here.
 */
#include "engine/dsp/PrecisionConversion.h"

#include "engine/dsp/InstructionSet.h"
#include "engine/dsp/PrecisionConversionKernel.h"
#include "engine/dsp/Sse2Lanes.h"

namespace nwsinger2 {

void precision::ToSingleSse2(const double* source, float* target, uint64_t count) {
    ToSingle<Sse2Lanes>(source, target, count);
}

void precision::ToDoubleSse2(const float* source, double* target, uint64_t count) {
    ToDouble<Sse2Lanes>(source, target, count);
}

void ConvertToSingle(const double* source, float* target, uint64_t count) {
    // The function pointer is chosen on the first call and kept. C++ guards the initialisation of
    // a local static, so threads may arrive here together.
    static const auto convert =
        ForWidestInstructionSet(precision::ToSingleSse2, precision::ToSingleAvx2, precision::ToSingleAvx512);
    convert(source, target, count);
}

void ConvertToDouble(const float* source, double* target, uint64_t count) {
    static const auto convert =
        ForWidestInstructionSet(precision::ToDoubleSse2, precision::ToDoubleAvx2, precision::ToDoubleAvx512);
    convert(source, target, count);
}

}  // namespace nwsinger2
